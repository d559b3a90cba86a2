// The dial kept on the taskbar, and the first start's notification, inside one process: the
// registry adapter of Windows' icon places on a test key, and the session driving it at the
// start, at each look of its first minute (its timer's message, sent here, so that no test
// waits 20 real seconds), at the taskbar's restart and at a click on the option's box.
// Wine writes no NotifyIconSettings: the tests write the keys as Windows 11 does.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "../support/IconPlaces.h"
#include "../support/MainWindowFakes.h"
#include "../support/RegistryValues.h"
#include "../support/WaitFor.h"
#include "app/Session.h"
#include "base/Text.h"
#include "win32/NotifyIconSettings.h"
#include "settings/Store.h"
#include "settings/TaskbarPlace.h"

namespace quorvel {
namespace {

using test::kTestIconSettings;

constexpr wchar_t kTestRoot[] = L"Software\\Quorvel Tests";
constexpr char kProgramFilesX64[] = "{6D809377-6AF0-444B-8957-A3773F02200E}";
constexpr char kUserProgramFiles[] = "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}";
constexpr char kOther[] = "C:\\Program Files\\Other\\Other.exe";

// One icon's key as Windows writes it, and its IsPromoted (-1 when missing).
void WriteIcon(const std::string& key, const std::string& path, std::optional<DWORD> promoted = std::nullopt) {
    test::WriteIconPlace(kTestIconSettings, Widen(key), Widen(path), promoted);
}
long long Promoted(const std::string& key) { return test::IconPromoted(kTestIconSettings, Widen(key)); }

std::string Upper(const std::string& text) {
    std::wstring wide = Widen(text);
    for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towupper(c));
    return Narrow(wide);
}

std::string LocalAppData() {
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    return Narrow(folder);
}

class IconSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot); }
    TWinNotifyIconSettings windows{kTestIconSettings};
};

// The adapter reads every key that names a program, writes the one key asked for, and
// finds known folders and compares paths as Windows does.
TEST_F(IconSettingsTest, ReadsTheKeysAndWritesOnlyTheOneAsked) {
    EXPECT_FALSE(windows.Exists());
    EXPECT_TRUE(windows.Icons().empty());
    EXPECT_FALSE(windows.SetPromoted("1", 1)) << "a key made where there was none";
    ASSERT_NO_FATAL_FAILURE(WriteIcon("1", "C:\\Mes Outils\\Qu\xC3\xB6rvel \xCE\xA9\\Quorvel.exe", 0));
    ASSERT_NO_FATAL_FAILURE(WriteIcon("2", kOther));
    HKEY none = nullptr;  // a key without a program, as Windows may leave one
    RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kTestIconSettings) + L"\\3").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &none, nullptr);
    RegCloseKey(none);
    EXPECT_TRUE(windows.Exists());
    const std::vector<TIconSetting> icons = windows.Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].Key, "1");
    EXPECT_EQ(icons[0].ExecutablePath, "C:\\Mes Outils\\Qu\xC3\xB6rvel \xCE\xA9\\Quorvel.exe");
    EXPECT_EQ(icons[0].IsPromoted, 0u);
    EXPECT_EQ(icons[1].Key, "2");
    EXPECT_EQ(icons[1].IsPromoted, std::nullopt);
    EXPECT_TRUE(windows.SetPromoted("1", 1));
    EXPECT_EQ(Promoted("1"), 1);
    EXPECT_EQ(Promoted("2"), -1);
    EXPECT_EQ(Promoted("3"), -1);
}

TEST_F(IconSettingsTest, KnownFoldersAndPathsAsWindowsComparesThem) {
    EXPECT_TRUE(windows.SamePath("C:\\Mes Outils\\Qu\xC3\xB6rvel \xCE\xA9\\Quorvel.exe",
                                 "c:\\MES OUTILS\\QU\xC3\x96RVEL \xCF\x89\\quorvel.EXE"));
    EXPECT_FALSE(windows.SamePath("C:\\Quorvel\\Quorvel.exe", "C:\\Quorvel\\Quorvel.exe.old"));
    EXPECT_FALSE(windows.SamePath("C:\\Quorvel\\Quorvel.exe", "C:\\Quorvel\\Quorve1.exe"));

    wchar_t programFiles[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles)));
    EXPECT_EQ(windows.KnownFolder(kProgramFilesX64), Narrow(programFiles));
    EXPECT_EQ(windows.KnownFolder("{5cd7aee2-2219-4a67-b85d-6c9ce15660cb}"), LocalAppData() + "\\Programs");
    EXPECT_EQ(windows.KnownFolder("{00000000-0000-0000-0000-000000000000}"), std::nullopt);
    EXPECT_EQ(windows.KnownFolder("{nonsense}"), std::nullopt);
}

// The per-user install, as Windows names it: by the known folder of the user's programs.
TEST_F(IconSettingsTest, ThePerUserInstallIsFoundByItsKnownFolder) {
    const std::string program = LocalAppData() + "\\Programs\\Quorvel\\Quorvel.exe";
    ASSERT_NO_FATAL_FAILURE(WriteIcon("7", std::string(kUserProgramFiles) + "\\Quorvel\\Quorvel.exe", 0));
    ASSERT_NO_FATAL_FAILURE(WriteIcon("8", std::string(kUserProgramFiles) + "\\Other\\Quorvel.exe", 0));
    TMemoryRegistry registry;
    TTaskbarPlace place(windows, registry, program);
    place.Follow(true);
    EXPECT_EQ(Promoted("7"), 1);
    EXPECT_EQ(Promoted("8"), 0);
}

// The session on the fakes, with Windows' icon places in the test key.
class DialPlaceTest : public test::TMainFormTest {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
        test::TestApp().SetTitle("Quorvel");
    }
    void TearDown() override {
        if (session) session->Tray().Remove();
        session.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
    }
    // Settings stored, as an earlier start saved them, with the option as given.
    void Stored(bool keep) {
        TOptions options = DefaultOptions("C:\\WINDOWS");
        options.OptEnabled[kKeepAlive] = options.OptEnabled[kReconnect] = 0;
        options.KeepDialOnTaskbar = keep ? 1 : 0;
        SaveSettings(fakes.registry, options, false, "C:\\Quorvel.exe");
    }
    void Start() {
        if (session) session->Tray().Remove();
        session.reset();
        session = std::make_unique<TSession>(fakes.Ports());
        form = &session->Main();
        session->Start();
    }
    // Each look of the first minute, as its timer's message brings it.
    void AllLooks() {
        for (std::size_t look = 0; PlaceLookDelay(look) != 0; ++look) Look();
    }
    void Look() { SendMessageW(session->Handle(), WM_TIMER, kPlaceLookTimer, 0); }
    void TaskbarCreated() { SendMessageW(session->Handle(), RegisterWindowMessageA(kTaskbarCreated), 0, 0); }
    // The option's box as a person clicks it, on the Other Options page.
    HWND Box() { return form->Control(form->IndexOf("DialPlaceBox")); }
    void ClickBox() { SendMessageA(Box(), BM_CLICK, 0, 0); }
    bool Mark() { return LoadMark(fakes.registry, TMark::DialPromoted); }
    bool Prepared() { return FindWindowExA(form->Handle(), nullptr, "Button", "&Save") != nullptr; }

    const std::string program = ProgramLongPath();
};

// On: the program's keys (one in another case) go onto the taskbar at the start; a key
// Windows writes 20 seconds after the start at the look then; the person's 0 made in
// Windows' settings meanwhile is put back when the taskbar restarts. Turned off by the box,
// exactly the program's own 1s go back. Another program's key is never written.
TEST_F(DialPlaceTest, OnAtTheStartAtEachLookAndAtTheTaskbarsRestartThenOffByTheBox) {
    ASSERT_NO_FATAL_FAILURE(WriteIcon("11", program, 0));
    ASSERT_NO_FATAL_FAILURE(WriteIcon("12", Upper(program)));
    ASSERT_NO_FATAL_FAILURE(WriteIcon("13", kOther, 0));
    Stored(true);
    Start();
    EXPECT_EQ(Promoted("11"), 1);
    EXPECT_EQ(Promoted("12"), 1);
    EXPECT_EQ(Promoted("13"), 0);
    EXPECT_TRUE(Mark());

    Look();  // 5 s
    Look();  // 10 s
    ASSERT_NO_FATAL_FAILURE(WriteIcon("14", program));  // written by Windows at 20 s
    EXPECT_EQ(Promoted("14"), -1);
    Look();  // 20 s
    EXPECT_EQ(Promoted("14"), 1);

    ASSERT_NO_FATAL_FAILURE(WriteIcon("11", program, 0));  // the person, in Windows' settings
    TaskbarCreated();
    EXPECT_EQ(Promoted("11"), 1);

    form->ShowMain();
    ASSERT_TRUE(form->ShownByProgram(form->IndexOf("DialPlaceBox"))) << "no option where Windows keeps its icons' places";
    EXPECT_EQ(SendMessageA(Box(), BM_GETCHECK, 0, 0), BST_CHECKED);
    ClickBox();
    EXPECT_EQ(Promoted("11"), 0);
    EXPECT_EQ(Promoted("12"), 0);
    EXPECT_EQ(Promoted("14"), 0);
    EXPECT_EQ(Promoted("13"), 0);
    EXPECT_FALSE(Mark());
    AllLooks();
    TaskbarCreated();
    EXPECT_EQ(Promoted("11"), 0) << "written again with the option off";
    form->OnClose();
}

// Off: nothing is written, at the start, at any look or at the taskbar's restart; the
// person's own choice in Windows' settings stays. Ticked and unticked, the box moves the
// dial at once; a 1 of the person's found when it is ticked stays when it is unticked.
TEST_F(DialPlaceTest, OffWritesNothingAndThePersonsOwnChoiceStays) {
    ASSERT_NO_FATAL_FAILURE(WriteIcon("21", program, 0));  // the person's 0
    ASSERT_NO_FATAL_FAILURE(WriteIcon("22", kOther, 1));
    Stored(false);
    Start();
    AllLooks();
    TaskbarCreated();
    EXPECT_EQ(Promoted("21"), 0);
    EXPECT_EQ(Promoted("22"), 1);
    EXPECT_FALSE(Mark());

    form->ShowMain();
    ClickBox();  // on
    EXPECT_EQ(Promoted("21"), 1);
    EXPECT_TRUE(Mark());
    ClickBox();  // off
    EXPECT_EQ(Promoted("21"), 0);
    EXPECT_FALSE(Mark());

    ASSERT_NO_FATAL_FAILURE(WriteIcon("21", program, 1));  // the person's 1
    AllLooks();
    ClickBox();  // on: it is there already
    EXPECT_FALSE(Mark());
    ClickBox();  // off: the person's stays
    EXPECT_EQ(Promoted("21"), 1);
    EXPECT_EQ(Promoted("22"), 1);
    form->OnClose();
}

// Without Windows' tree (Windows 10, Windows 11 before 22H2) the box is not shown.
TEST_F(DialPlaceTest, NoOptionWithoutTheTree) {
    Stored(true);
    Start();
    form->ShowMain();
    EXPECT_FALSE(form->ShownByProgram(form->IndexOf("DialPlaceBox")));
    form->OnClose();
}

// The first start (no settings stored) shows where the dial is, once: a second start on the
// same registry, the settings not saved in between, shows nothing. A notification makes the
// window ready out of sight, so that a click on it only shows it.
TEST_F(DialPlaceTest, TheFirstStartsNotificationComesOnce) {
    SaveMark(fakes.registry, TMark::WelcomeShown, false);  // as though never shown
    Start();
    EXPECT_TRUE(LoadMark(fakes.registry, TMark::WelcomeShown));
    EXPECT_TRUE(Prepared()) << "no notification made the window ready";
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    SendMessageA(session->Handle(), kTrayMessage, kTrayId, NIN_BALLOONUSERCLICK);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    form->OnClose();

    Start();
    EXPECT_FALSE(Prepared()) << "a notification at the second start";
    session->Tray().Notify(TNotice::Drop, "0:10:00");
    EXPECT_TRUE(Prepared()) << "a notification did not make the window ready";
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

}  // namespace
}  // namespace quorvel
