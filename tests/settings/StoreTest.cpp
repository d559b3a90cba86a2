// Loading and saving the settings, on the in-memory registry.
#include "settings/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/MemoryRegistry.h"
#include "../support/RegistryValues.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

const std::string kExe = "C:\\Program Files\\Quorvel\\Quorvel.exe";
const std::string kWinDir = "C:\\WINDOWS";
const char* const kSettings = "Software\\Quorvel";
const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

using test::Dword;
using test::Sz;

// The value names in the order they are read and written: the twenty, then the connection
// source, the router's location, the language, the Windows notifications' switch and the
// dial's place on the taskbar.
std::vector<std::string> ValueNames() {
    std::vector<std::string> names;
    for (const auto& [prefix, count] : {std::pair{"OptEnabled", 7}, {"OptTime", 7}, {"OptSounds", 3},
                                        {"OptFilenames", 3}}) {
        for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    }
    names.insert(names.end(), {"ConnectionSource", "RouterLocation", "Language", "WindowsNotifications",
                                "KeepDialOnTaskbar"});
    return names;
}

// A copy of `to` whose entries named in `names` (value names, as in ValueNames) come
// from `from`.
TOptions WithEntries(const TOptions& from, TOptions to, const std::vector<std::string>& names) {
    const auto all = ValueNames();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (std::find(names.begin(), names.end(), all[i]) == names.end()) continue;
        if (i < 7) {
            to.OptEnabled[i] = from.OptEnabled[i];
        } else if (i < 14) {
            to.OptTime[i - 7] = from.OptTime[i - 7];
        } else if (i < 17) {
            to.OptSounds[i - 14] = from.OptSounds[i - 14];
        } else if (i < 20) {
            to.OptFilenames[i - 17] = from.OptFilenames[i - 17];
        } else if (i == 20) {
            to.ConnectionSource = from.ConnectionSource;
        } else if (i == 21) {
            to.RouterLocation = from.RouterLocation;
        } else if (i == 22) {
            to.Language = from.Language;
        } else if (i == 23) {
            to.WindowsNotifications = from.WindowsNotifications;
        } else {
            to.KeepDialOnTaskbar = from.KeepDialOnTaskbar;
        }
    }
    return to;
}

std::vector<TRegValue> Values(const TOptions& o) {
    std::vector<TRegValue> values;
    for (auto v : o.OptEnabled) values.push_back(Dword(v));
    for (auto v : o.OptTime) values.push_back(Dword(static_cast<std::uint32_t>(v)));
    for (auto v : o.OptSounds) values.push_back(Dword(v));
    for (const auto& v : o.OptFilenames) values.push_back(Sz(v));
    values.push_back(Dword(o.ConnectionSource));
    values.push_back(Sz(o.RouterLocation));
    values.push_back(Sz(o.Language));
    values.push_back(Dword(o.WindowsNotifications));
    values.push_back(Dword(o.KeepDialOnTaskbar));
    return values;
}

void ExpectSame(const TOptions& actual, const TOptions& expected) {
    EXPECT_EQ(actual.OptEnabled, expected.OptEnabled);
    EXPECT_EQ(actual.OptTime, expected.OptTime);
    EXPECT_EQ(actual.OptSounds, expected.OptSounds);
    EXPECT_EQ(actual.OptFilenames, expected.OptFilenames);
    EXPECT_EQ(actual.ConnectionSource, expected.ConnectionSource);
    EXPECT_EQ(actual.RouterLocation, expected.RouterLocation);
    EXPECT_EQ(actual.Language, expected.Language);
    EXPECT_EQ(actual.WindowsNotifications, expected.WindowsNotifications);
    EXPECT_EQ(actual.KeepDialOnTaskbar, expected.KeepDialOnTaskbar);
}

// Settings unlike the defaults in every entry.
TOptions Stored() {
    TOptions o;
    o.OptEnabled = {0, 0, 0, 0, 0, 0, 0};
    o.OptTime = {3600, 101, 102, 103, 104, 105, 106};
    o.OptSounds = {0, 0, 0};
    o.OptFilenames = {"D:\\a.wav", "D:\\b.wav", "D:\\c.wav"};
    o.ConnectionSource = kTheRouter;
    o.RouterLocation = "http://192.168.1.1:49000/igddesc.xml";
    o.Language = "de";
    o.WindowsNotifications = 0;
    o.KeepDialOnTaskbar = 1;
    return o;
}

// Stored() in the registry, with some values changed or, for nullopt, left out.
using TChanges = std::vector<std::pair<std::string, std::optional<TRegValue>>>;
void PutStored(TMemoryRegistry& backend, const TChanges& changes = {}) {
    const auto names = ValueNames();
    const auto values = Values(Stored());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::optional<TRegValue> value = values[i];
        for (const auto& [name, changed] : changes) {
            if (name == names[i]) value = changed;
        }
        if (value) backend.Put(kSettings, names[i], *value);
    }
}

struct TLoaded {
    TOptions options;
    bool runAtStartup;
    std::string error;
};

TLoaded Load(TMemoryRegistry& backend) {
    TLoaded loaded;
    loaded.options.OptTime.fill(-77);  // what was there before must not show through
    loaded.runAtStartup = true;
    loaded.error = LoadSettings(backend, loaded.options, loaded.runAtStartup, kExe, kWinDir).value_or("");
    EXPECT_EQ(backend.OpenKeys(), 0u);
    return loaded;
}

std::string Save(TMemoryRegistry& backend, const TOptions& options, bool runAtStartup) {
    try {
        SaveSettings(backend, options, runAtStartup, kExe);
    } catch (const ERegistryError& e) {
        return e.what();
    }
    EXPECT_EQ(backend.OpenKeys(), 0u);
    return "";
}

TEST(StoreTest, FirstRunLoadsTheDefaultsAndWritesNothing) {
    TMemoryRegistry backend;
    const TLoaded loaded = Load(backend);
    EXPECT_EQ(loaded.error, "");
    ExpectSame(loaded.options, DefaultOptions(kWinDir));
    EXPECT_FALSE(loaded.runAtStartup);
    EXPECT_FALSE(backend.KeyExists("Software")) << "neither the settings' key nor the Run key is made";
}

TEST(StoreTest, SaveWritesEveryValueWithItsType) {
    TMemoryRegistry backend;
    TOptions o = Stored();
    o.OptEnabled[kWarnWindow] = 1;
    o.OptTime[kDismissTime] = -1;
    o.OptSounds[kDisconnectEvent] = 1;
    o.OptFilenames[kConnectEvent] = "";
    ASSERT_EQ(Save(backend, o, true), "");
    const auto values = Values(o);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto stored = backend.Get(kSettings, ValueNames()[i]);
        ASSERT_TRUE(stored) << ValueNames()[i];
        EXPECT_EQ(stored->Type, values[i].Type) << ValueNames()[i];
        EXPECT_EQ(stored->Data, values[i].Data) << ValueNames()[i];
    }
    EXPECT_EQ(backend.Get(kSettings, "OptTime2")->Data, "\xFF\xFF\xFF\xFF"s);
    EXPECT_EQ(backend.Get(kSettings, "OptFilenames1")->Data, "\0"s);
}

TEST(StoreTest, SaveThenLoadGivesEveryEntryBack) {
    TOptions negative = Stored();
    negative.OptTime = {-5, -1, 0, INT32_MIN, INT32_MAX, 359999, 1};
    TOptions paths = DefaultOptions(kWinDir);
    paths.OptFilenames = {"", std::string(700, 'p') + ".wav", "C:\\Dokumente und Einstellungen\\\xE4\xF6\xFC.wav"};
    TOptions mixed = Stored();
    mixed.OptEnabled = {1, 0, 1, 0, 1, 0, 1};
    mixed.OptSounds = {0, 1, 0};
    for (const TOptions& o : {DefaultOptions(kWinDir), Stored(), negative, paths, mixed}) {
        for (const bool run : {false, true}) {
            TMemoryRegistry backend;
            ASSERT_EQ(Save(backend, o, run), "");
            const TLoaded loaded = Load(backend);
            EXPECT_EQ(loaded.error, "");
            ExpectSame(loaded.options, o);
            EXPECT_EQ(loaded.runAtStartup, run);
        }
    }
}

// A value that a read rejects keeps its default; every other value is read, the Run entry
// too, and the first rejection is reported.
TEST(StoreTest, StoredValuesAndRejections) {
    struct Case {
        const char* what;
        TChanges changes;
        const char* error;
        std::vector<std::string> rejected;  // entries left at their defaults
        void (*adjust)(TOptions& read);     // what the load makes of the changes
    };
    const auto none = [](TOptions&) {};
    const Case cases[] = {
        {"switch stored as 5", {{"OptEnabled3", Dword(5)}}, "", {}, [](TOptions& o) { o.OptEnabled[kConnectSound] = 1; }},
        {"OptTime0 as 0", {{"OptTime0", Dword(0)}}, "", {}, [](TOptions& o) { o.OptTime[kLength] = 1; }},
        {"OptTime0 as -5", {{"OptTime0", Dword(0xFFFFFFFBu)}}, "", {}, [](TOptions& o) { o.OptTime[kLength] = -5; }},
        {"no OptFilenames1", {{"OptFilenames1", std::nullopt}}, "", {}, [](TOptions& o) { o.OptFilenames[kConnectEvent] = ""; }},
        {"expandable path", {{"OptFilenames2", TRegValue{kRegExpandSz, "%SystemRoot%\\x.wav\0"s}}}, "", {},
         [](TOptions& o) { o.OptFilenames[kDisconnectEvent] = "%SystemRoot%\\x.wav"; }},
        {"no OptTime3", {{"OptTime3", std::nullopt}}, "Failed to get data for 'OptTime3'", {"OptTime3"}, none},
        {"OptTime4 a short REG_SZ", {{"OptTime4", Sz("12")}}, "Invalid data type for 'OptTime4'", {"OptTime4"}, none},
        {"OptTime4 a long REG_SZ", {{"OptTime4", Sz("12345")}}, "Failed to get data for 'OptTime4'", {"OptTime4"},
         none},
        {"OptTime4 8 bytes", {{"OptTime4", TRegValue{kRegQword, std::string(8, '\1')}}},
         "Failed to get data for 'OptTime4'", {"OptTime4"}, none},
        {"OptEnabled0 a string", {{"OptEnabled0", Sz("1")}}, "Invalid data type for 'OptEnabled0'", {"OptEnabled0"},
         none},
        {"no OptTime0", {{"OptTime0", std::nullopt}}, "Failed to get data for 'OptTime0'", {"OptTime0"}, none},
        {"OptTime0 as 0, no OptTime1", {{"OptTime0", Dword(0)}, {"OptTime1", std::nullopt}},
         "Failed to get data for 'OptTime1'", {"OptTime1"}, [](TOptions& o) { o.OptTime[kLength] = 1; }},
        {"two rejected: the first is reported", {{"OptSounds1", Sz("")}, {"OptEnabled6", std::nullopt}},
         "Failed to get data for 'OptEnabled6'", {"OptSounds1", "OptEnabled6"}, none},
        {"OptFilenames0 a dword", {{"OptFilenames0", Dword(1)}}, "Invalid data type for 'OptFilenames0'",
         {"OptFilenames0"}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryRegistry backend;
        PutStored(backend, c.changes);
        backend.Put(kRun, "Quorvel", Sz(kExe));

        const TLoaded loaded = Load(backend);
        EXPECT_EQ(loaded.error, c.error);
        TOptions expected = WithEntries(DefaultOptions(kWinDir), Stored(), c.rejected);
        c.adjust(expected);
        ExpectSame(loaded.options, expected);
        EXPECT_TRUE(loaded.runAtStartup) << "the Run entry is read all the same";
    }
}

// What a save after a load with a rejected value writes: the user's values, with the bad
// one repaired to its default.
TEST(StoreTest, SaveAfterARejectedValueKeepsTheUsersValues) {
    TMemoryRegistry backend;
    PutStored(backend, {{"OptEnabled0", Sz("1")}});
    const TLoaded loaded = Load(backend);
    ASSERT_EQ(Save(backend, loaded.options, loaded.runAtStartup), "");
    std::vector<TRegValue> expected = Values(Stored());
    expected[0] = Dword(1);  // the default of OptEnabled0, now as a dword
    const auto names = ValueNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto stored = backend.Get(kSettings, names[i]);
        ASSERT_TRUE(stored) << names[i];
        EXPECT_EQ(stored->Type, expected[i].Type) << names[i];
        EXPECT_EQ(stored->Data, expected[i].Data) << names[i];
    }
}

// The connection source and the router's location, beside the twenty: a store of an older
// version lacks them and loads with their defaults and no message; a source this version
// does not know counts as this computer and is saved back as it was.
TEST(StoreTest, ConnectionSourceAndRouterLocation) {
    const struct {
        const char* what;
        TChanges changes;
        const char* error;
        std::uint32_t source;
        std::string location;
    } cases[] = {
        {"an older store", {{"ConnectionSource", std::nullopt}, {"RouterLocation", std::nullopt}}, "", kThisComputer,
         ""},
        {"the router, found by itself", {{"RouterLocation", Sz("")}}, "", kTheRouter, ""},
        {"a source of a later version", {{"ConnectionSource", Dword(7)}}, "", 7, Stored().RouterLocation},
        {"the source as a string", {{"ConnectionSource", Sz("1")}}, "Invalid data type for 'ConnectionSource'",
         kThisComputer, Stored().RouterLocation},
        {"the location as a number", {{"RouterLocation", Dword(1)}}, "Invalid data type for 'RouterLocation'",
         kTheRouter, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryRegistry backend;
        PutStored(backend, c.changes);
        const TLoaded loaded = Load(backend);
        EXPECT_EQ(loaded.error, c.error);
        EXPECT_EQ(loaded.options.ConnectionSource, c.source);
        EXPECT_EQ(loaded.options.RouterLocation, c.location);
        ASSERT_EQ(Save(backend, loaded.options, false), "");
        EXPECT_EQ(backend.Get(kSettings, "ConnectionSource")->Data, Dword(c.source).Data);
        EXPECT_EQ(backend.Get(kSettings, "RouterLocation")->Data, Sz(c.location).Data);
    }
}

// The switches beside the twenty: a store of an older version (or a key the installer made
// for another choice) lacks them and loads each with its default, without a message; off
// and on read back as stored.
TEST(StoreTest, SwitchesBesideTheTwenty) {
    const struct {
        const char* name;
        std::uint8_t TOptions::*field;
        std::optional<TRegValue> stored;
        const char* error;
        std::uint8_t on;
    } cases[] = {
        {"WindowsNotifications", &TOptions::WindowsNotifications, std::nullopt, "", 1},
        {"WindowsNotifications", &TOptions::WindowsNotifications, Dword(0), "", 0},
        {"WindowsNotifications", &TOptions::WindowsNotifications, Dword(1), "", 1},
        {"WindowsNotifications", &TOptions::WindowsNotifications, Sz("0"), "Invalid data type for 'WindowsNotifications'", 1},
        {"KeepDialOnTaskbar", &TOptions::KeepDialOnTaskbar, std::nullopt, "", 0},
        {"KeepDialOnTaskbar", &TOptions::KeepDialOnTaskbar, Dword(0), "", 0},
        {"KeepDialOnTaskbar", &TOptions::KeepDialOnTaskbar, Dword(1), "", 1},
        {"KeepDialOnTaskbar", &TOptions::KeepDialOnTaskbar, Sz("1"), "Invalid data type for 'KeepDialOnTaskbar'", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.stored ? " stored" : " missing"));
        TMemoryRegistry backend;
        PutStored(backend, {{c.name, c.stored}});
        const TLoaded loaded = Load(backend);
        EXPECT_EQ(loaded.error, c.error);
        TOptions expected = Stored();
        expected.*c.field = c.on;
        ExpectSame(loaded.options, expected);
        ASSERT_EQ(Save(backend, loaded.options, false), "");
        EXPECT_EQ(backend.Get(kSettings, c.name)->Data, Dword(c.on).Data);
    }
}

// A settings key that holds none of the twenty values is no store of settings (the
// installer writes the dial's place alone; the program writes its marks at once): it loads
// as the defaults without a message, with the values beside the twenty that it holds. One
// of the twenty there makes it a store whose missing values are reported.
TEST(StoreTest, AKeyWithoutTheTwentyIsNoStore) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, TRegValue>> values;
        bool stored;
        const char* error;
        std::uint8_t keepDial;
    } cases[] = {
        {"the installer's choice alone", {{"KeepDialOnTaskbar", Dword(1)}}, false, "", 1},
        {"the program's marks alone", {{"WelcomeShown", Dword(1)}, {"DialPromoted", Dword(1)}}, false, "", 0},
        {"a router learned", {{"RouterOwnUptime", TRegValue{kRegMultiSz, "uuid:1\0\0"s}}}, false, "", 0},
        {"one of the twenty", {{"KeepDialOnTaskbar", Dword(1)}, {"OptFilenames2", Sz("D:\\c.wav")}}, true,
         "Failed to get data for 'OptEnabled0'", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryRegistry backend;
        for (const auto& [name, value] : c.values) backend.Put(kSettings, name, value);
        EXPECT_EQ(SettingsStored(backend), c.stored);
        const TLoaded loaded = Load(backend);
        EXPECT_EQ(loaded.error, c.error);
        EXPECT_EQ(loaded.options.KeepDialOnTaskbar, c.keepDial);
        if (!c.stored) {
            TOptions expected = DefaultOptions(kWinDir);
            expected.KeepDialOnTaskbar = c.keepDial;
            ExpectSame(loaded.options, expected);
        }
    }
    TMemoryRegistry none;
    EXPECT_FALSE(SettingsStored(none)) << "no key at all";
}

// What the program did once, beside the settings: missing or unreadable is not done; set
// and cleared, read back as written, as REG_DWORD.
TEST(StoreTest, Marks) {
    for (const TMark mark : {TMark::DialPromoted, TMark::WelcomeShown}) {
        const char* name = mark == TMark::DialPromoted ? "DialPromoted" : "WelcomeShown";
        SCOPED_TRACE(name);
        TMemoryRegistry backend;
        EXPECT_FALSE(LoadMark(backend, mark));
        SaveMark(backend, mark, true);
        EXPECT_TRUE(LoadMark(backend, mark));
        EXPECT_EQ(backend.Get(kSettings, name)->Data, Dword(1).Data);
        EXPECT_FALSE(LoadMark(backend, mark == TMark::DialPromoted ? TMark::WelcomeShown : TMark::DialPromoted));
        EXPECT_FALSE(SettingsStored(backend)) << "a mark makes no store";
        SaveMark(backend, mark, false);
        EXPECT_FALSE(LoadMark(backend, mark));
        backend.Put(kSettings, name, Sz("1"));
        EXPECT_FALSE(LoadMark(backend, mark)) << "of another type";
        EXPECT_EQ(backend.OpenKeys(), 0u);
    }
}

// No value: Windows' display language, without a word; a code this version does not know
// stays as stored, for the version that knows it.
TEST(StoreTest, Language) {
    const struct {
        const char* what;
        TChanges changes;
        const char* error;
        std::string language;
    } cases[] = {
        {"an older store", {{"Language", std::nullopt}}, "", ""},
        {"German", {}, "", "de"},
        {"a language of a later version", {{"Language", Sz("fr")}}, "", "fr"},
        {"the language as a number", {{"Language", Dword(7)}}, "Invalid data type for 'Language'", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryRegistry backend;
        PutStored(backend, c.changes);
        const TLoaded loaded = Load(backend);
        EXPECT_EQ(loaded.error, c.error);
        EXPECT_EQ(loaded.options.Language, c.language);
        ASSERT_EQ(Save(backend, loaded.options, false), "");
        EXPECT_EQ(backend.Get(kSettings, "Language")->Data, Sz(c.language).Data);
    }
}

TEST(StoreTest, ASwitchStoredAsFiveIsSavedBackAsOne) {
    TMemoryRegistry backend;
    PutStored(backend, {{"OptSounds0", Dword(5)}});
    const TLoaded loaded = Load(backend);
    ASSERT_EQ(Save(backend, loaded.options, false), "");
    EXPECT_EQ(backend.Get(kSettings, "OptSounds0")->Data, Dword(1).Data);
}

TEST(StoreTest, RunEntry) {
    struct Case {
        const char* what;
        bool runKey;
        std::optional<TRegValue> value;
        bool runAtStartup;
        const char* error;
    };
    const Case cases[] = {
        {"no Run key", false, std::nullopt, false, ""},
        {"no value", true, std::nullopt, false, ""},
        {"the path", true, Sz(kExe), true, ""},
        {"the path in quotes", true, Sz("\"" + kExe + "\""), true, ""},
        {"the path, bytes after its zero", true, TRegValue{kRegSz, kExe + "\0junk"s}, true, ""},
        {"another case", true, Sz("C:\\Program Files\\Quorvel\\QUORVEL.EXE"), false, ""},
        {"another case, in quotes", true, Sz("\"c:\\Program Files\\Quorvel\\Quorvel.exe\""), false, ""},
        {"another copy", true, Sz("D:\\Tools\\Quorvel.exe"), false, ""},
        {"with an argument", true, Sz("\"" + kExe + "\" /min"), false, ""},
        {"one quote", true, Sz("\"" + kExe), false, ""},
        {"a dword", true, Dword(1), false, "Invalid data type for 'Quorvel'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool save : {false, true}) {
            TMemoryRegistry backend;
            if (c.runKey) backend.Put(kRun, "Other", Sz("C:\\other.exe"));
            if (c.value) backend.Put(kRun, "Quorvel", *c.value);
            const TLoaded loaded = Load(backend);
            EXPECT_EQ(loaded.error, c.error);
            EXPECT_EQ(loaded.runAtStartup, c.runAtStartup);

            ASSERT_EQ(Save(backend, loaded.options, save), "");
            const auto stored = backend.Get(kRun, "Quorvel");
            if (save) {
                ASSERT_TRUE(stored);
                EXPECT_EQ(stored->Type, kRegSz);
                EXPECT_EQ(stored->Data, "\"" + kExe + "\"\0"s);
            } else {
                EXPECT_FALSE(stored);
            }
            EXPECT_EQ(backend.Get(kRun, "Other").has_value(), c.runKey);
        }
    }
}

// A refused write ends the save with the registry's message, naming the value; so does a
// key that cannot be opened for writing (refused, or read-only by policy), naming the first
// value it should hold. A Run key that cannot be written refuses only where the entry must
// change.
TEST(StoreTest, SaveFailures) {
    struct Case {
        const char* what;
        const char* refusedKey;
        const char* readOnlyKey;
        const char* refusedWrite;
        bool runAtStartup;
        const char* runBefore;  // the Run value before, nullptr for none
        const char* error;
        std::size_t written;  // settings values stored, in order
        const char* runAfter;  // the Run value afterwards, nullptr for none
    };
    const std::string quoted = "\"" + kExe + "\"";
    const char* const old = "D:\\old.exe";
    const Case cases[] = {
        {"refused OptTime3", nullptr, nullptr, "OptTime3", true, old, "Failed to set data for 'OptTime3'", 10, old},
        {"refused OptEnabled0", nullptr, nullptr, "OptEnabled0", false, old, "Failed to set data for 'OptEnabled0'", 0,
         old},
        {"refused OptFilenames2", nullptr, nullptr, "OptFilenames2", false, old,
         "Failed to set data for 'OptFilenames2'", 19, old},
        {"refused RouterLocation", nullptr, nullptr, "RouterLocation", false, old,
         "Failed to set data for 'RouterLocation'", 21, old},
        {"refused Language", nullptr, nullptr, "Language", false, old, "Failed to set data for 'Language'", 22, old},
        {"refused WindowsNotifications", nullptr, nullptr, "WindowsNotifications", false, old,
         "Failed to set data for 'WindowsNotifications'", 23, old},
        {"refused KeepDialOnTaskbar", nullptr, nullptr, "KeepDialOnTaskbar", false, old,
         "Failed to set data for 'KeepDialOnTaskbar'", 24, old},
        {"refused Run value", nullptr, nullptr, "Quorvel", true, old, "Failed to set data for 'Quorvel'", 25, old},
        {"refused settings key", kSettings, nullptr, nullptr, true, old, "Failed to set data for 'OptEnabled0'", 0, old},
        {"read-only settings key", nullptr, kSettings, nullptr, true, old, "Failed to set data for 'OptEnabled0'", 0,
         old},
        {"refused Run key, ticked", kRun, nullptr, nullptr, true, old, "Failed to set data for 'Quorvel'", 25, old},
        {"read-only Run key, ticked", nullptr, kRun, nullptr, true, old, "Failed to set data for 'Quorvel'", 25, old},
        {"read-only Run key, ticked, no entry", nullptr, kRun, nullptr, true, nullptr,
         "Failed to set data for 'Quorvel'", 25, nullptr},
        {"read-only Run key, unticked, the entry in it", nullptr, kRun, nullptr, false, old,
         "Failed to set data for 'Quorvel'", 25, old},
        {"read-only Run key, unticked, no entry", nullptr, kRun, nullptr, false, nullptr, "", 25, nullptr},
        {"read-only Run key, ticked, our entry in it", nullptr, kRun, nullptr, true, quoted.c_str(),
         "Failed to set data for 'Quorvel'", 25, quoted.c_str()},
        // Nothing shows an entry there: nothing to say.
        {"refused Run key, unticked", kRun, nullptr, nullptr, false, old, "", 25, old},
    };
    const auto names = ValueNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryRegistry backend;
        backend.Put(kRun, "Other", Sz("C:\\other.exe"));
        if (c.runBefore) backend.Put(kRun, "Quorvel", Sz(c.runBefore));
        if (c.refusedKey) backend.RefuseKey(c.refusedKey);
        if (c.readOnlyKey) backend.ReadOnlyKey(c.readOnlyKey);
        if (c.refusedWrite) backend.RefuseWrite(c.refusedWrite);
        EXPECT_EQ(Save(backend, Stored(), c.runAtStartup), c.error);
        EXPECT_EQ(backend.OpenKeys(), 0u);
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(backend.Get(kSettings, names[i]).has_value(), i < c.written) << names[i];
        }
        const auto run = backend.Get(kRun, "Quorvel");
        EXPECT_EQ(run.value_or(TRegValue{}).Data, c.runAfter ? c.runAfter + "\0"s : "");
    }
}

// Where policy makes a key read-only, what it holds still loads: the settings, the routers
// learned, and the Run entry, which shows ticked.
TEST(StoreTest, ReadOnlyKeysLoad) {
    for (const char* readOnly : {kSettings, kRun}) {
        SCOPED_TRACE(readOnly);
        TMemoryRegistry backend;
        PutStored(backend);
        backend.Put(kSettings, "RouterOwnUptime", {kRegMultiSz, "uuid:1\0\0"s});
        backend.Put(kRun, "Quorvel", Sz("\"" + kExe + "\""));
        backend.ReadOnlyKey(readOnly);
        const TLoaded loaded = Load(backend);
        EXPECT_EQ(loaded.error, "");
        ExpectSame(loaded.options, Stored());
        EXPECT_TRUE(loaded.runAtStartup);
        EXPECT_EQ(LoadOwnUptimeRouters(backend), std::vector<std::string>{"uuid:1"});
    }
}

// The routers learned to report an uptime of their own: kept beside the settings, read
// back in order, and anything unreadable is none (nothing to report: it is learned again).
TEST(OwnUptimeRoutersTest, AreKeptBesideTheSettings) {
    TMemoryRegistry backend;
    EXPECT_TRUE(LoadOwnUptimeRouters(backend).empty()) << "no settings key";
    PutStored(backend);
    EXPECT_TRUE(LoadOwnUptimeRouters(backend).empty()) << "a store of an older version";

    // Any name reads back as written, blanks and all.
    const std::vector<std::string> routers = {"uuid:3d3cec3a-8cf0-11e0-98ee-001a6bd2d07b", "Hostile IGD", " Box "};
    SaveOwnUptimeRouters(backend, routers);
    const auto stored = backend.Get(kSettings, "RouterOwnUptime");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Type, kRegMultiSz);
    EXPECT_EQ(stored->Data, "uuid:3d3cec3a-8cf0-11e0-98ee-001a6bd2d07b\0Hostile IGD\0 Box \0\0"s);
    EXPECT_EQ(LoadOwnUptimeRouters(backend), routers);
    EXPECT_EQ(Load(backend).error, "") << "the settings load as before";

    // As an earlier version kept them: one string, a blank between.
    backend.Put(kSettings, "RouterOwnUptime", {kRegSz, "uuid:1 Box\0"s});
    EXPECT_EQ(LoadOwnUptimeRouters(backend), (std::vector<std::string>{"uuid:1", "Box"}));

    backend.Put(kSettings, "RouterOwnUptime", Dword(1));
    EXPECT_TRUE(LoadOwnUptimeRouters(backend).empty()) << "another type";
}

}  // namespace
}  // namespace quorvel
