// The settings store on the Win32 registry (the Wine prefix's), checked through the API.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win32/Win32Registry.h"
#include "settings/Store.h"

#include "../support/RegistryValues.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

// SetUp and TearDown delete this key with all it holds. kRun is shared with other programs, so
// there only the one value "Quorvel" is taken out.
const char* const kSettings = "Software\\Quorvel";
const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The blank in the path matters: the Run value has to hold it in quotes, and the tests below
// compare it with the quotes and the terminating zero included.
const std::string kExe = "C:\\Program Files\\Quorvel\\Quorvel.exe";

// Straight through the API, not through the backend under test.
std::optional<TRegValue> Query(const char* key, const char* name) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return std::nullopt;
    TRegValue value;
    DWORD type = 0, size = 0;
    // Asked with no buffer, the API gives only the size in bytes; the second call then fills a
    // buffer of that size. A string's stored terminating zero is part of Data, so callers compare
    // with it.
    LSTATUS status = RegQueryValueExA(k, name, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.Data.resize(size);
        status = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(value.Data.data()), &size);
        value.Type = type;
        value.Data.resize(size);
    }
    // Closed before the status is looked at, so a missing value gives the handle back as well.
    RegCloseKey(k);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

// The length comes from data.size(), so a zero in the middle does not cut the value short, and a
// caller that wants the terminating zero counted puts it into data. The ASSERT leaves only this
// helper, not the test that called it.
void Put(const char* key, const char* name, DWORD type, const std::string& data) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(k);
}

using test::DwordBytes;

std::string Name(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }

// Values at the edges: negative, zero and both ends of int32 for the times; for the names an empty
// one, one of 604 characters (longer than MAX_PATH) and one with a blank. OptTime[3] is the one
// whose write is refused in ARefusedWriteEndsTheSave.
TOptions Sample() {
    TOptions o = DefaultOptions("C:\\windows");
    o.OptEnabled = {1, 0, 1, 0, 1, 0, 0};
    o.OptTime = {-5, 60, 0, INT32_MIN, INT32_MAX, 359999, 10};
    o.OptSounds = {0, 1, 0};
    o.OptFilenames = {"", std::string(600, 'p') + ".wav", "C:\\Program Files\\x y.wav"};
    return o;
}

// Writes like the real backend but refuses one value name: Wine cannot be made to.
class TRefusingBackend final : public IRegistryBackend {
public:
    explicit TRefusingBackend(std::string refused) : refused_(std::move(refused)) {}
    // Handles come from the real backend and go back to it unchanged, so reads, deletes and the
    // other writes act on the real registry.
    TKeyHandle Root(TRootKey root) override { return real_.Root(root); }
    TKeyHandle OpenKey(TKeyHandle parent, const std::string& path, TKeyAccess access) override {
        return real_.OpenKey(parent, path, access);
    }
    void CloseKey(TKeyHandle key) override { real_.CloseKey(key); }
    std::optional<TRegValue> QueryValue(TKeyHandle key, const std::string& name) override {
        return real_.QueryValue(key, name);
    }
    bool SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) override {
        // The name is compared first: for the refused one the real backend is not called, so
        // nothing is stored and the caller sees a plain false.
        return name != refused_ && real_.SetValue(key, name, value);
    }
    bool DeleteValue(TKeyHandle key, const std::string& name) override { return real_.DeleteValue(key, name); }

private:
    TWinRegistryBackend real_;
    std::string refused_;
};

// While it lives, the current user may only read the key, as where policy makes it so (a
// DACL that grants the user KEY_READ and nobody anything else); its own security comes back
// when it goes. The key is made when missing.
class TReadOnlyKey {
public:
    // The order matters: the key's own DACL is read and kept before the read-only one is set.
    // Access is checked when a key is opened, so key_, opened here with WRITE_DAC, can still put
    // the old DACL back after the new one no longer grants that right.
    explicit TReadOnlyKey(const char* path) {
        HKEY made = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ, nullptr, &made, nullptr);
        RegCloseKey(made);
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, READ_CONTROL | WRITE_DAC, &key_) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot change the security of " << path;
            return;
        }
        DWORD size = 0;
        // This call is made for the size alone; its result is not looked at because a zero-length
        // buffer is expected to be too small.
        RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
        own_.resize(size);
        if (size == 0 || RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, own_.data(), &size) != ERROR_SUCCESS) {
            // An empty own_ tells the destructor that there is no security to put back.
            own_.clear();
            ADD_FAILURE() << "cannot read the security of " << path;
            return;
        }
        // D: begins the DACL, P keeps out entries inherited from the parent key, and the single
        // entry allows (A) key read (KR) to the user's SID. Without P, inherited entries could go
        // on granting write access.
        const std::string sddl = "D:P(A;;KR;;;" + UserSid() + ")";
        PSECURITY_DESCRIPTOR readOnly = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &readOnly, nullptr) ||
            RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, readOnly) != ERROR_SUCCESS)
            ADD_FAILURE() << "cannot make " << path << " read-only";
        // The conversion allocates the descriptor with LocalAlloc; if it failed the pointer is
        // still null, which LocalFree accepts.
        LocalFree(readOnly);
    }
    ~TReadOnlyKey() {
        // Put back before the handle is closed, since the call needs it.
        if (!own_.empty()) {
            EXPECT_EQ(RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, own_.data()), ERROR_SUCCESS);
        }
        if (key_ != nullptr) RegCloseKey(key_);
    }
    // A copy would restore the security and close the same handle a second time.
    TReadOnlyKey(const TReadOnlyKey&) = delete;
    TReadOnlyKey& operator=(const TReadOnlyKey&) = delete;

private:
    static std::string UserSid() {
        HANDLE token = nullptr;
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
        // TokenUser fills in a TOKEN_USER and, behind it in the same buffer, the SID it points to,
        // hence a buffer larger than the struct. The alignment makes the cast below valid.
        alignas(TOKEN_USER) BYTE user[256] = {};
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, user, sizeof user, &size);
        CloseHandle(token);
        LPSTR text = nullptr;
        if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &text)) return "";
        // Copied first, because text belongs to the API and is freed on the next line.
        const std::string sid = text;
        LocalFree(text);
        return sid;
    }

    HKEY key_ = nullptr;
    std::vector<BYTE> own_;
};

class RegistryWinTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Results are ignored: a key or value that is not there is the usual case. Running it before
    // each test as well clears what an interrupted run left behind.
    static void Clean() {
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettings);
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRun, "Quorvel");
    }
};

// The twenty are 7 + 7 + 3 + 3 under the settings key; the Run value comes on top of them. They
// are checked through Query first, so a mistake that saving and loading share cannot hide.
TEST_F(RegistryWinTest, SaveWritesTheTwentyValuesAndLoadGivesThemBack) {
    const TOptions saved = Sample();
    {
        TWinRegistryBackend backend;
        SaveSettings(backend, saved, true, kExe);
    }
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Query(kSettings, Name("OptEnabled", i).c_str()).value_or(TRegValue{}).Type, kRegDword);
        EXPECT_EQ(Query(kSettings, Name("OptEnabled", i).c_str())->Data, DwordBytes(saved.OptEnabled[i]));
        EXPECT_EQ(Query(kSettings, Name("OptTime", i).c_str()).value_or(TRegValue{}).Type, kRegDword);
        EXPECT_EQ(Query(kSettings, Name("OptTime", i).c_str())->Data,
                  DwordBytes(static_cast<std::uint32_t>(saved.OptTime[i])));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Query(kSettings, Name("OptSounds", i).c_str()).value_or(TRegValue{}).Type, kRegDword);
        EXPECT_EQ(Query(kSettings, Name("OptSounds", i).c_str())->Data, DwordBytes(saved.OptSounds[i]));
        EXPECT_EQ(Query(kSettings, Name("OptFilenames", i).c_str()).value_or(TRegValue{}).Type, kRegSz);
        // The terminating zero is stored too, so the empty first name is one byte long, not zero.
        EXPECT_EQ(Query(kSettings, Name("OptFilenames", i).c_str())->Data, saved.OptFilenames[i] + '\0');
    }
    EXPECT_EQ(Query(kRun, "Quorvel").value_or(TRegValue{}).Type, kRegSz);
    // The s suffix keeps the zero after the closing quote; as a plain literal it would end the
    // string there and the expected data would be one byte short.
    EXPECT_EQ(Query(kRun, "Quorvel").value_or(TRegValue{}).Data, "\"" + kExe + "\"\0"s);

    TOptions loaded;
    bool runAtStartup = false;
    {
        // A fresh backend, so what is loaded cannot come from anything the saving one held.
        TWinRegistryBackend backend;
        LoadSettings(backend, loaded, runAtStartup, kExe, "C:\\windows");
    }
    EXPECT_EQ(loaded.OptEnabled, saved.OptEnabled);
    EXPECT_EQ(loaded.OptTime, saved.OptTime);
    EXPECT_EQ(loaded.OptSounds, saved.OptSounds);
    EXPECT_EQ(loaded.OptFilenames, saved.OptFilenames);
    EXPECT_TRUE(runAtStartup);

    TWinRegistryBackend backend;
    // Saving with false has to delete the Run value written above. runAtStartup is still true from
    // the first load, so the last check passes only if LoadSettings clears it.
    SaveSettings(backend, saved, false, kExe);
    EXPECT_FALSE(Query(kRun, "Quorvel"));
    LoadSettings(backend, loaded, runAtStartup, kExe, "C:\\windows");
    EXPECT_FALSE(runAtStartup);
}

TEST_F(RegistryWinTest, SaveCreatesTheRunKeyWhenMissing) {
    HKEY run = nullptr;
    DWORD values = 0;
    // A key that is missing leaves values at 0, and the test goes on just as with an empty one.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRun, 0, KEY_READ, &run) == ERROR_SUCCESS) {
        RegQueryInfoKeyA(run, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr);
        RegCloseKey(run);
    }
    // SetUp has already removed "Quorvel", so what is counted belongs to others. The key is
    // deleted below, and their entries would go with it.
    if (values != 0) GTEST_SKIP() << "the prefix's Run key holds entries of its own";
    RegDeleteKeyA(HKEY_CURRENT_USER, kRun);
    ASSERT_FALSE(Query(kRun, "Quorvel"));

    TWinRegistryBackend backend;
    TOptions options;
    // Starts as true so that the load has to turn it off when there is no entry.
    bool runAtStartup = true;
    LoadSettings(backend, options, runAtStartup, kExe, "C:\\windows");
    EXPECT_FALSE(runAtStartup);
    SaveSettings(backend, options, true, kExe);
    EXPECT_EQ(Query(kRun, "Quorvel").value_or(TRegValue{}).Data, "\"" + kExe + "\"\0"s);
}

TEST_F(RegistryWinTest, ARefusedWriteEndsTheSave) {
    // An older entry is put in place so the last check can tell a Run value left alone from one
    // that was rewritten.
    Put(kRun, "Quorvel", REG_SZ, "D:\\old.exe"s + '\0');
    TRefusingBackend backend("OptTime3");
    try {
        SaveSettings(backend, Sample(), true, kExe);
        ADD_FAILURE() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'OptTime3'");
    }
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(Query(kSettings, Name("OptEnabled", i).c_str())) << i;
        // Present for 0, 1 and 2, missing from the refused 3 up to 6. With all of OptEnabled there
        // and no sounds or names, this fixes the order of the save: enabled flags, times, then the
        // rest, with the Run value untouched.
        EXPECT_EQ(Query(kSettings, Name("OptTime", i).c_str()).has_value(), i < 3) << i;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(Query(kSettings, Name("OptSounds", i).c_str())) << i;
        EXPECT_FALSE(Query(kSettings, Name("OptFilenames", i).c_str())) << i;
    }
    EXPECT_EQ(Query(kRun, "Quorvel").value_or(TRegValue{}).Data, "D:\\old.exe"s + '\0');
}

// Where policy lets the user only read the Run key (and the settings' key), what they hold
// loads, the entry ticked; a save that would change them refuses, by the value it could not
// write, and leaves them as they were.
TEST_F(RegistryWinTest, KeysTheUserMayOnlyReadLoadAndRefuseTheSave) {
    const TOptions saved = Sample();
    {
        TWinRegistryBackend backend;
        SaveSettings(backend, saved, true, kExe);
    }
    // Turns the outcome into text: the error's message, or an empty string when the save went
    // through.
    const auto save = [](bool runAtStartup) -> std::string {
        TWinRegistryBackend backend;
        try {
            SaveSettings(backend, Sample(), runAtStartup, kExe);
        } catch (const ERegistryError& e) {
            return e.what();
        }
        return "";
    };
    {
        TReadOnlyKey run(kRun);
        {
            // Checks that the DACL really takes hold for this user; otherwise the refusals below
            // would prove nothing.
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kRun, 0, KEY_SET_VALUE, &key), ERROR_ACCESS_DENIED)
                << "the key is not read-only";
        }
        TOptions loaded;
        bool runAtStartup = false;
        TWinRegistryBackend backend;
        EXPECT_FALSE(LoadSettings(backend, loaded, runAtStartup, kExe, "C:\\windows"));
        EXPECT_TRUE(runAtStartup) << "the entry is there";
        // Here the entry would have to be deleted, yet the message is the same as for a write. The
        // next save would only store what is already there, and it is refused too.
        EXPECT_EQ(save(false), "Failed to set data for 'Quorvel'");
        EXPECT_EQ(save(true), "Failed to set data for 'Quorvel'") << "the key cannot be opened for writing";
        EXPECT_EQ(Query(kRun, "Quorvel").value_or(TRegValue{}).Data, "\"" + kExe + "\"\0"s);

        // Now both keys are locked. The save fails at its first settings value, before it gets to
        // the Run entry, so the message names OptEnabled0 and no longer Quorvel.
        TReadOnlyKey settings(kSettings);
        EXPECT_FALSE(LoadSettings(backend, loaded, runAtStartup, kExe, "C:\\windows"));
        EXPECT_EQ(loaded.OptTime, saved.OptTime);
        EXPECT_EQ(loaded.OptFilenames, saved.OptFilenames);
        EXPECT_TRUE(runAtStartup);
        EXPECT_EQ(save(true), "Failed to set data for 'OptEnabled0'");
    }
    // The block's end has destroyed both guards and put the keys' own security back, so the same
    // save now succeeds and removes the entry.
    EXPECT_EQ(save(false), "") << "writable again";
    EXPECT_FALSE(Query(kRun, "Quorvel"));
}

// What the backend hands the accessor for data as other programs may store it.
TEST_F(RegistryWinTest, ReadsWhateverIsStored) {
    const std::string huge(1 << 20, 'h');
    struct Case {
        const char* what;
        DWORD type;
        std::string data;
        const char* text;  // ReadString's answer, nullptr for an error
        // What ReadInteger's error should say; an empty string means that it should succeed.
        const char* integerError;
    };
    // Two errors for integers: the two bytes of "1" fit into a DWORD and fail by their type, while
    // data longer than four bytes cannot be fetched at all. 0xFFFFFFFB is 2^32 - 5, which reads as
    // -5 when signed.
    const Case cases[] = {
        {"no terminating zero", REG_SZ, "C:\\a.wav", "C:\\a.wav", "Failed to get data for 'V'"},
        {"ends at the first zero", REG_SZ, "C:\\a\0b\0"s, "C:\\a", "Failed to get data for 'V'"},
        {"huge, no terminating zero", REG_SZ, huge, huge.c_str(), "Failed to get data for 'V'"},
        {"expandable", REG_EXPAND_SZ, "%SystemRoot%\\x.wav\0"s, "%SystemRoot%\\x.wav", "Failed to get data for 'V'"},
        {"short string", REG_SZ, "1\0"s, "1", "Invalid data type for 'V'"},
        {"8 bytes", REG_QWORD, std::string(8, '\1'), nullptr, "Failed to get data for 'V'"},
        {"dword", REG_DWORD, DwordBytes(0xFFFFFFFBu), nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(kSettings, "V", c.type, c.data);
        TWinRegistryBackend backend;
        TRegistry reg(backend);
        // The leading backslash starts from the root; the second name is then looked up below the
        // key just opened. Put has made both, so neither call needs to create anything.
        ASSERT_TRUE(reg.OpenKey("\\Software", false));
        ASSERT_TRUE(reg.OpenKey("Quorvel", false));
        if (c.text) {
            EXPECT_EQ(reg.ReadString("V"), c.text);
        } else {
            EXPECT_THROW(reg.ReadString("V"), ERegistryError);
        }
        try {
            // Only the dword case should get as far as comparing. If another case does not throw,
            // the line after this fails, as its expected message is not empty; if the dword case
            // throws, the catch fails for the opposite reason.
            EXPECT_EQ(reg.ReadInteger("V"), -5);
            EXPECT_STREQ("", c.integerError);
        } catch (const ERegistryError& e) {
            EXPECT_STREQ(e.what(), c.integerError);
        }
    }
}

// Reads through the wide API, since an ANSI read would lose characters outside the code page.
// Widening key and name char by char is enough because callers pass plain ASCII. A missing value,
// another type or a text over 1023 characters gives "(none)".
std::wstring QueryText(const char* key, const char* name) {
    std::wstring text(1024, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, std::wstring(key, key + std::strlen(key)).c_str(),
                     std::wstring(name, name + std::strlen(name)).c_str(), RRF_RT_REG_SZ, nullptr, text.data(),
                     &size) != ERROR_SUCCESS)
        return L"(none)";
    // size is in bytes and counts the terminating zero: four characters come back as 10, and 10 /
    // 2 - 1 = 4.
    text.resize(size / sizeof(wchar_t) - 1);
    return text;
}

// Paths outside the ANSI code page (this prefix's is 1252): stored as they are, REG_SZ,
// and the Run value read back names this very program.
TEST_F(RegistryWinTest, PathsOutsideTheCodePageSurvive) {
    // One letter that code page 1252 has (ö) and one it lacks (Ω), so both a wrong conversion and
    // a lossy one would show in the comparison with wideExe.
    const std::string exe = "C:\\Mes Outils\\Qu\xC3\xB6rvel \xCE\xA9\\Quorvel.exe";  // UTF-8: ö, Ω
    const std::wstring wideExe = L"C:\\Mes Outils\\Qu\u00F6rvel \u03A9\\Quorvel.exe";
    TOptions saved = DefaultOptions("C:\\windows");
    saved.OptFilenames[1] = "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xCE\xA9.wav";  // 日本\Ω.wav
    {
        TWinRegistryBackend backend;
        SaveSettings(backend, saved, true, exe);
    }
    EXPECT_EQ(QueryText(kRun, "Quorvel"), L"\"" + wideExe + L"\"");
    EXPECT_EQ(QueryText(kSettings, "OptFilenames1"), L"C:\\\u65E5\u672C\\\u03A9.wav");
    EXPECT_EQ(Query(kSettings, "OptFilenames1").value_or(TRegValue{}).Type, kRegSz);

    TOptions loaded;
    bool runAtStartup = false;
    TWinRegistryBackend backend;
    EXPECT_FALSE(LoadSettings(backend, loaded, runAtStartup, exe, "C:\\windows"));
    EXPECT_TRUE(runAtStartup) << "the Run value does not name this program";
    EXPECT_EQ(loaded.OptFilenames, saved.OptFilenames);
}

// The routers learned are a list of strings in the registry: any name, blanks and
// characters outside the code page too, reads back as written; a value of an earlier
// version (one string, a blank between) still reads.
TEST_F(RegistryWinTest, OwnUptimeRoutersReadBackAsWritten) {
    // The last literal is split because B is a hex digit and would otherwise be taken into the
    // \xA0 escape. That name holds a no-break space, the second a plain blank; neither may split a
    // name.
    const std::vector<std::string> routers = {"uuid:1", "Hostile IGD", "Fritz\xC2\xA0" "Box \xCE\xA9"};
    {
        TWinRegistryBackend backend;
        SaveOwnUptimeRouters(backend, routers);
    }
    EXPECT_EQ(Query(kSettings, "RouterOwnUptime").value_or(TRegValue{}).Type, static_cast<DWORD>(REG_MULTI_SZ));
    TWinRegistryBackend backend;
    EXPECT_EQ(LoadOwnUptimeRouters(backend), routers);

    // Replaces the list with a single string under the same name. Here the blank does separate, so
    // one string gives two routers.
    Put(kSettings, "RouterOwnUptime", REG_SZ, "uuid:1 Box\0"s);
    EXPECT_EQ(LoadOwnUptimeRouters(backend), (std::vector<std::string>{"uuid:1", "Box"}));
}

TEST_F(RegistryWinTest, OpenKeyCreatesOnlyWhenAsked) {
    TWinRegistryBackend backend;
    TRegistry reg(backend);
    // SetUp has deleted the settings key, so even the parent of Sub is missing. A failed open with
    // no key open before leaves the current key at kNoKey.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Quorvel\\Sub", false));
    EXPECT_EQ(reg.CurrentKey(), kNoKey);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel\\Sub", true));
    reg.WriteInteger("V", 7);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvel", false));
    // A failed open keeps the current key: "Sub" on the next line is still found below Quorvel.
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    ASSERT_TRUE(reg.OpenKey("Sub", false));
    EXPECT_EQ(reg.ReadInteger("V"), 7);
    EXPECT_TRUE(reg.DeleteValue("V"));
    // Deleting a value that is already gone returns false and does not throw.
    EXPECT_FALSE(reg.DeleteValue("V"));
}

}  // namespace
}  // namespace quorvel
