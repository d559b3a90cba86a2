// The dial kept on the taskbar: how the program finds its own icon among those Windows
// remembers, what it writes there and when, over a fake of Windows' keys and the in-memory
// registry for the mark beside the settings.
#include "settings/TaskbarPlace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../support/MemoryRegistry.h"
#include "settings/Store.h"

namespace quorvel {
namespace {

const std::string kProgram = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Quorvel\\Quorvel.exe";
constexpr const char* kProgramFilesX64 = "{6D809377-6AF0-444B-8957-A3773F02200E}";
constexpr const char* kUserProgramFiles = "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}";

// Windows' keys as a map by key name; known folders as Windows names them; paths compared
// as Windows does for ASCII. Each write is logged, and one key may refuse it.
class FakeIconSettings final : public INotifyIconSettings {
public:
    bool Tree = true;
    std::map<std::string, TIconSetting> Keys;
    std::map<std::string, std::string> Folders{{kProgramFilesX64, "C:\\Program Files"},
                                              {kUserProgramFiles, "C:\\Users\\Ann\\AppData\\Local\\Programs\\"}};
    std::string Refused;
    std::vector<std::string> Writes;

    void Add(const std::string& key, const std::string& path, std::optional<std::uint32_t> promoted = std::nullopt) {
        Keys[key] = {key, path, promoted};
    }
    std::optional<std::uint32_t> Promoted(const std::string& key) { return Keys.at(key).IsPromoted; }

    bool Exists() override { return Tree; }
    std::vector<TIconSetting> Icons() override {
        std::vector<TIconSetting> icons;
        for (const auto& [name, icon] : Keys) icons.push_back(icon);
        return icons;
    }
    bool SetPromoted(const std::string& key, std::uint32_t value) override {
        Writes.push_back(key + "=" + std::to_string(value));
        if (key == Refused) return false;
        Keys.at(key).IsPromoted = value;
        return true;
    }
    std::optional<std::string> KnownFolder(const std::string& guid) override {
        const auto found = Folders.find(guid);
        if (found == Folders.end()) return std::nullopt;
        return found->second;
    }
    bool SamePath(const std::string& a, const std::string& b) override {
        const auto fold = [](std::string s) {
            for (char& c : s)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            return s;
        };
        return fold(a) == fold(b);
    }
};

TEST(TaskbarPlaceTest, AKnownFolderAtThePathsStart) {
    const struct {
        const char* path;
        const char* guid;  // nullptr: no known folder
        const char* rest;
    } cases[] = {
        {"{6D809377-6AF0-444B-8957-A3773F02200E}\\Quorvel\\Quorvel.exe", kProgramFilesX64, "Quorvel\\Quorvel.exe"},
        {"{5cd7aee2-2219-4a67-b85d-6c9ce15660cb}\\Q.exe", "{5cd7aee2-2219-4a67-b85d-6c9ce15660cb}", "Q.exe"},
        {"C:\\Program Files\\Quorvel\\Quorvel.exe", nullptr, nullptr},
        {"{6D809377-6AF0-444B-8957-A3773F02200E}", nullptr, nullptr},        // the folder alone names no file
        {"{6D809377-6AF0-444B-8957-A3773F02200E}Q.exe", nullptr, nullptr},  // no backslash after it
        {"{6D809377-6AF0-444B-8957-A3773F02200}\\Q.exe", nullptr, nullptr},  // a digit short
        {"{6D809377-6AF0-444B-8957-A3773F02200G}\\Q.exe", nullptr, nullptr},  // no hex digit
        {"{6D809377_6AF0-444B-8957-A3773F02200E}\\Q.exe", nullptr, nullptr},  // no dash
        {"6D809377-6AF0-444B-8957-A3773F02200E\\Quorvel\\Q.exe", nullptr, nullptr},  // no braces
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<TKnownFolderPath> split = SplitKnownFolder(c.path);
        ASSERT_EQ(split.has_value(), c.guid != nullptr);
        if (!split) continue;
        EXPECT_EQ(split->Guid, c.guid);
        EXPECT_EQ(split->Rest, c.rest);
    }
}

TEST(TaskbarPlaceTest, WhichIconIsThisProgram) {
    FakeIconSettings windows;
    const struct {
        const char* what;
        std::string path;
        bool ours;
    } cases[] = {
        {"the same path", kProgram, true},
        {"another case", "c:\\users\\ann\\appdata\\local\\PROGRAMS\\quorvel\\QUORVEL.EXE", true},
        {"its known folder, with a backslash at the end", std::string(kUserProgramFiles) + "\\Quorvel\\Quorvel.exe", true},
        {"another program", "C:\\Users\\Ann\\AppData\\Local\\Programs\\Other\\Other.exe", false},
        {"another program of the same name", "D:\\Quorvel\\Quorvel.exe", false},
        {"a longer name", kProgram + ".old", false},
        {"another known folder", std::string(kProgramFilesX64) + "\\Quorvel\\Quorvel.exe", false},
        {"a folder the system does not know", "{00000000-0000-0000-0000-000000000000}\\Quorvel\\Quorvel.exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsProgramFile(c.path, kProgram, windows), c.ours);
    }
    // Program Files has no backslash at its end.
    EXPECT_TRUE(IsProgramFile(std::string(kProgramFilesX64) + "\\Quorvel\\Quorvel.exe",
                              "C:\\Program Files\\Quorvel\\Quorvel.exe", windows));
}

TEST(TaskbarPlaceTest, WhatToWriteAndWhose) {
    using P = std::optional<std::uint32_t>;
    const struct {
        P isPromoted;
        bool ours;
        TPromotion kept, released;
    } cases[] = {
        {std::nullopt, false, {1u, true}, {std::nullopt, false}},
        {0u, false, {1u, true}, {std::nullopt, false}},
        {2u, false, {1u, true}, {std::nullopt, false}},
        {1u, false, {std::nullopt, false}, {std::nullopt, false}},  // the person's: never taken back
        {1u, true, {std::nullopt, true}, {0u, false}},               // the program's
        {0u, true, {1u, true}, {std::nullopt, false}},               // the person took it off the taskbar
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.isPromoted) + (c.ours ? " ours" : " not ours"));
        EXPECT_EQ(KeepPromotion(c.isPromoted, c.ours), c.kept);
        EXPECT_EQ(ReleasePromotion(c.isPromoted, c.ours), c.released);
    }
}

TEST(TaskbarPlaceTest, LooksWithinTheFirstMinute) {
    EXPECT_EQ(PlaceLookDelay(0), 5000u);
    EXPECT_EQ(PlaceLookDelay(1), 5000u);
    EXPECT_EQ(PlaceLookDelay(2), 10000u);
    EXPECT_EQ(PlaceLookDelay(3), 20000u);
    EXPECT_EQ(PlaceLookDelay(4), 20000u);
    EXPECT_EQ(PlaceLookDelay(5), 0u);
}

class TaskbarPlaceStory : public ::testing::Test {
protected:
    void SetUp() override {
        windows.Add("101", kProgram, 0u);
        windows.Add("102", "C:\\Program Files\\Other\\Other.exe", 0u);
    }
    bool Mark() { return LoadMark(registry, TMark::DialPromoted); }

    FakeIconSettings windows;
    TMemoryRegistry registry;
    TTaskbarPlace place{windows, registry, kProgram};
};

// On: each of the program's keys goes onto the taskbar (Windows may keep one an icon id, in
// another case or by a known folder), and the program remembers that it did; turned off,
// exactly those go back. Another program's key is read, never written.
TEST_F(TaskbarPlaceStory, OnAndThenOff) {
    windows.Add("103", "c:\\users\\ann\\appdata\\local\\programs\\quorvel\\quorvel.exe");
    windows.Add("104", std::string(kUserProgramFiles) + "\\Quorvel\\Quorvel.exe", 2u);
    windows.Add("105", std::string(kUserProgramFiles) + "\\Other\\Other.exe", 0u);
    place.Follow(true);
    EXPECT_EQ(windows.Writes, (std::vector<std::string>{"101=1", "103=1", "104=1"}));
    EXPECT_TRUE(Mark());
    place.Follow(true);  // a later look: nothing more
    place.Follow(false);
    EXPECT_EQ(windows.Writes.size(), 3u);
    place.Chosen(false);
    EXPECT_EQ(windows.Writes, (std::vector<std::string>{"101=1", "103=1", "104=1", "101=0", "103=0", "104=0"}));
    EXPECT_FALSE(Mark());
    EXPECT_EQ(windows.Promoted("102"), 0u);
    EXPECT_EQ(windows.Promoted("105"), 0u);
    place.Follow(false);  // and nothing more
    place.Chosen(false);
    EXPECT_EQ(windows.Writes.size(), 6u);
}

// Off, nothing is written at the start, at a look or when the taskbar comes back, whatever
// was remembered: a 1 the program set once, with the option ticked and never saved, stays
// until the person turns the option off.
TEST_F(TaskbarPlaceStory, OffWritesNothing) {
    SaveMark(registry, TMark::DialPromoted, true);
    windows.Keys.at("101").IsPromoted = 1u;
    place.Follow(false);
    place.Follow(false);
    EXPECT_TRUE(windows.Writes.empty());
    EXPECT_TRUE(Mark());
}

// Windows writes the key only some seconds after the icon appears: a look before finds
// nothing to do, the next one puts the dial on the taskbar.
TEST_F(TaskbarPlaceStory, TheKeyAppearsLater) {
    windows.Keys.erase("101");
    place.Follow(true);
    EXPECT_TRUE(windows.Writes.empty());
    EXPECT_FALSE(Mark());
    windows.Add("107", kProgram);
    place.Follow(true);
    EXPECT_EQ(windows.Writes, std::vector<std::string>{"107=1"});
    EXPECT_TRUE(Mark());
}

// The person's own choice in Windows' settings, made while the option was off, stays: a 1
// found there is not the program's, and turning the option off leaves it. Where the person
// took the dial off the taskbar while the option was off, the option on puts it back.
TEST_F(TaskbarPlaceStory, ThePersonsOwnChoiceStays) {
    place.Chosen(true);
    place.Chosen(false);
    windows.Keys.at("101").IsPromoted = 1u;  // the person, in Windows' settings
    TTaskbarPlace later(windows, registry, kProgram);  // the next start, the option off
    later.Follow(false);
    later.Chosen(true);
    later.Chosen(false);
    EXPECT_EQ(windows.Promoted("101"), 1u);
    EXPECT_EQ(windows.Writes, (std::vector<std::string>{"101=1", "101=0"}));
    EXPECT_FALSE(Mark());

    windows.Keys.at("101").IsPromoted = 0u;  // the person again, the option off
    TTaskbarPlace third(windows, registry, kProgram);
    third.Follow(false);
    EXPECT_EQ(windows.Promoted("101"), 0u) << "the person's 0 taken back with the option off";
    third.Chosen(true);
    EXPECT_EQ(windows.Promoted("101"), 1u);
}

// The mark lasts across starts: the program's 1 is taken back when the option is turned off
// at a later start.
TEST_F(TaskbarPlaceStory, TheProgramsOwnOneIsRememberedAcrossStarts) {
    place.Follow(true);
    TTaskbarPlace later(windows, registry, kProgram);
    later.Follow(true);
    later.Chosen(false);
    EXPECT_EQ(windows.Writes, (std::vector<std::string>{"101=1", "101=0"}));
    EXPECT_EQ(windows.Promoted("101"), 0u);
}

// A refused write leaves the mark as it was: nothing claimed that was not done, nothing
// forgotten that could not be taken back.
TEST_F(TaskbarPlaceStory, ARefusedWriteLeavesTheMark) {
    windows.Refused = "101";
    place.Follow(true);
    EXPECT_FALSE(Mark());
    windows.Refused.clear();
    place.Follow(true);
    EXPECT_TRUE(Mark());
    windows.Refused = "101";
    place.Chosen(false);
    EXPECT_TRUE(Mark());
    EXPECT_EQ(windows.Promoted("101"), 1u);
}

TEST_F(TaskbarPlaceStory, OfferedWhereWindowsKeepsTheTree) {
    EXPECT_TRUE(place.Offered());
    windows.Tree = false;
    EXPECT_FALSE(place.Offered());
}

}  // namespace
}  // namespace quorvel
