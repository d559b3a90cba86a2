// The installer as a Windows user meets it, in a Wine prefix where Quorvel was never
// installed: silent install for the current user, the program started from where it went,
// an upgrade while it runs, and silent uninstalls with and without the settings.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../support/TrayProbe.h"
#include "../support/WaitFor.h"

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvel";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kSettingsKey[] = "Software\\Quorvel";

std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path, through Wine's Z: drive
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string Expand(const char* text) {
    char out[MAX_PATH] = {};
    ExpandEnvironmentStringsA(text, out, sizeof out);
    return out;
}

const std::string kInstallDir = Expand("%LOCALAPPDATA%\\Programs\\Quorvel");
const std::string kProgram = kInstallDir + "\\Quorvel.exe";
const std::string kShortcut = Expand("%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\Quorvel.lnk");

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A started process; Wait gives its exit code once it has ended.
class TProcess {
public:
    explicit TProcess(const std::string& commandLine) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string cmd = commandLine;
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            ADD_FAILURE() << "cannot start " << commandLine << ": " << GetLastError();
    }
    ~TProcess() {
        if (pi_.hProcess == nullptr) return;
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    bool Wait(DWORD& code, DWORD timeoutMs = 60000) const {
        if (pi_.hProcess == nullptr || WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
        GetExitCodeProcess(pi_.hProcess, &code);
        return true;
    }
    DWORD Pid() const { return pi_.dwProcessId; }
    HANDLE MainThread() const { return pi_.hThread; }

private:
    PROCESS_INFORMATION pi_{};
};

// Runs a command to its end; its exit code, or -1 when it did not end in time.
long long RunToTheEnd(const std::string& commandLine) {
    TProcess p(commandLine);
    DWORD code = 0;
    return p.Wait(code) ? static_cast<long long>(code) : -1;
}

const std::string kSetup = "\"" + WindowsPath(QUORVEL_SETUP) + "\"";

// A top-level window of a class, and the process it belongs to.
HWND FindProgramWindow(const char* cls, DWORD* pid = nullptr) {
    HWND w = FindWindowA(cls, nullptr);
    if (w != nullptr && pid != nullptr) GetWindowThreadProcessId(w, pid);
    return w;
}

std::string TitleOf(HWND w) {
    char text[128] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

bool KeyExists(const char* path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Every value of a key: name to type and bytes.
std::map<std::string, std::string> Values(const char* path) {
    std::map<std::string, std::string> values;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[4096];
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        values[name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataSize);
    }
    RegCloseKey(key);
    return values;
}

std::string ReadString(const char* path, const char* name) {
    char data[1024] = {};
    DWORD size = sizeof data;
    if (RegGetValueA(HKEY_CURRENT_USER, path, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return "(none)";
    return data;
}

DWORD ReadDword(const char* path, const char* name) {
    DWORD data = 0, size = sizeof data;
    RegGetValueA(HKEY_CURRENT_USER, path, name, RRF_RT_REG_DWORD, nullptr, &data, &size);
    return data;
}

std::string Contents(const std::string& path) {
    std::string bytes;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
    CloseHandle(f);
    return bytes;
}

// Data after a program's last section is no part of it: the program runs as before, but
// its file is no longer the one the installer brings.
void AppendTo(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

// A full settings set with keep-alive and reconnect off, so that no copy started here ever
// fetches anything; one value the user changed, to see that it is kept.
void StoreSettings() {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD times[7] = {7200, 123, 0, 660, 300, 540, 10};
    for (int i = 0; i < 7; ++i) {
        const DWORD on = i == 5 || i == 6 ? 0 : 1;
        RegSetValueExA(key, ("OptEnabled" + std::to_string(i)).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&on), sizeof on);
        RegSetValueExA(key, ("OptTime" + std::to_string(i)).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&times[i]), sizeof times[i]);
    }
    for (int i = 0; i < 3; ++i) {
        const DWORD speaker = 1;
        RegSetValueExA(key, ("OptSounds" + std::to_string(i)).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&speaker), sizeof speaker);
        RegSetValueExA(key, ("OptFilenames" + std::to_string(i)).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(""), 1);
    }
    RegCloseKey(key);
}

// Waits for the installed program's countdown title; its main window.
HWND WaitForTheProgramToCount() {
    HWND app = nullptr, main = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        app = FindProgramWindow("QuorvelApplication");
        main = FindProgramWindow("QuorvelMainForm");
        return app != nullptr && main != nullptr && TitleOf(app).find(" remaining") != std::string::npos;
    })) << "no countdown title";
    return main;
}

// The uninstaller runs from a copy of itself and returns at once: its work is done when its
// last step, the removal of the entry in the list of installed apps, is.
void UninstallSilently(const std::string& args) {
    ASSERT_EQ(RunToTheEnd("\"" + kInstallDir + "\\Uninstall.exe\" /S" + args), 0);
    EXPECT_TRUE(WaitFor([] { return !KeyExists(kUninstallKey); })) << "the uninstaller did not end";
    EXPECT_FALSE(Exists(kInstallDir)) << "the program's folder stays";
}

TEST(InstallerTest, InstallUpgradeAndUninstallForTheCurrentUser) {
    StoreSettings();

    // Silent install, for this user alone.
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    EXPECT_TRUE(Exists(kProgram));
    EXPECT_TRUE(Exists(kInstallDir + "\\Uninstall.exe"));
    EXPECT_TRUE(Exists(kShortcut));
    EXPECT_EQ(ReadString(kUninstallKey, "DisplayName"), "Quorvel");
    EXPECT_EQ(ReadString(kUninstallKey, "DisplayVersion"), QUORVEL_VERSION);
    EXPECT_EQ(ReadString(kUninstallKey, "Publisher"), "The Quorvel authors");
    EXPECT_EQ(ReadString(kUninstallKey, "DisplayIcon"), kProgram + ",0");
    EXPECT_EQ(ReadString(kUninstallKey, "InstallLocation"), kInstallDir);
    EXPECT_EQ(ReadString(kUninstallKey, "UninstallString"), "\"" + kInstallDir + "\\Uninstall.exe\"");
    EXPECT_GT(ReadDword(kUninstallKey, "EstimatedSize"), 100u) << "in KB";
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), "(none)") << "starting with Windows is the user's choice";

    // The program starts from there and counts down.
    const std::string payload = Contents(WindowsPath(QUORVEL_EXE));
    ASSERT_EQ(Contents(kProgram), payload);
    AppendTo(kProgram, "an older copy");
    TProcess first("\"" + kProgram + "\"");
    HWND main = WaitForTheProgramToCount();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TrayHasIcon(main); }));

    // An upgrade while it runs: it ends cleanly, the new file goes in, the settings stay.
    const auto settings = Values(kSettingsKey);
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    DWORD code = 1;
    ASSERT_TRUE(first.Wait(code, 20000)) << "the running copy was not asked to end";
    EXPECT_EQ(code, 0u) << "it ended as its tray menu's Exit ends it";
    EXPECT_FALSE(TrayHasIcon(main));
    EXPECT_TRUE(Contents(kProgram) == payload) << "the program was not replaced";
    EXPECT_EQ(Values(kSettingsKey), settings);
    // A copy that ran before runs again after the upgrade.
    HWND again = WaitForTheProgramToCount();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RunToTheEnd("\"" + kProgram + "\" /exit"), 0);
    EXPECT_TRUE(WaitFor([] { return FindProgramWindow("QuorvelMainForm") == nullptr; }));

    // Silent uninstall: nothing of the program stays but the settings.
    RegSetKeyValueA(HKEY_CURRENT_USER, kRunKey, "Quorvel", REG_SZ, ("\"" + kProgram + "\"").c_str(),
                    static_cast<DWORD>(kProgram.size() + 3));
    UninstallSilently("");
    EXPECT_FALSE(Exists(kShortcut));
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), "(none)");
    EXPECT_EQ(Values(kSettingsKey), settings) << "the settings are the user's";
}

// A running copy that does not end when asked (stopped here) keeps its file: the installer
// says so (silently: its exit code) and replaces nothing; nothing is killed.
TEST(InstallerTest, ACopyThatDoesNotEndIsNotReplaced) {
    StoreSettings();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    AppendTo(kProgram, "the copy that runs");
    const std::string running = Contents(kProgram);
    TProcess copy("\"" + kProgram + "\"");
    ASSERT_NE(WaitForTheProgramToCount(), nullptr);
    ASSERT_NE(SuspendThread(copy.MainThread()), static_cast<DWORD>(-1));

    const long long code = RunToTheEnd(kSetup + " /S");
    ResumeThread(copy.MainThread());
    EXPECT_EQ(code, 2) << "the installer went on over a running copy";
    EXPECT_TRUE(Contents(kProgram) == running) << "the running program's file was replaced";

    DWORD exitCode = 1;
    ASSERT_TRUE(copy.Wait(exitCode, 20000)) << "the copy did not end once it could";
    UninstallSilently("");
}

TEST(InstallerTest, UninstallWithPurgeRemovesTheSettingsToo) {
    StoreSettings();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    ASSERT_TRUE(Exists(kProgram));
    UninstallSilently(" /PURGE");
    EXPECT_FALSE(KeyExists(kSettingsKey));
}

}  // namespace
