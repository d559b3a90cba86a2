// The installer as a Windows user, a script and a package manager meet it, in a Wine prefix
// where Quorvel was never installed: silent install for the current user, the program
// started from where it went, an upgrade while it runs, another folder, a portable copy
// beside it, a downgrade, the pages' texts in English and on a German Windows in German, the
// program file's icon and version info, and uninstalls that return once done.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../support/SetupWindows.h"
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
    HANDLE Handle() const { return pi_.hProcess; }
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

void SetString(const char* path, const char* name, const std::string& value) {
    RegSetKeyValueA(HKEY_CURRENT_USER, path, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

// The program file a window's process runs.
std::string ImageOf(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    char image[MAX_PATH] = {};
    DWORD size = sizeof image;
    if (process != nullptr) {
        QueryFullProcessImageNameA(process, 0, image, &size);
        CloseHandle(process);
    }
    return image;
}

// What %TEMP% holds.
std::set<std::string> TempEntries() {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(Expand("%TEMP%\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.insert(found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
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

// The quiet uninstall that the list of installed apps names (with args): Uninstall.exe
// returns only once the uninstaller it started has done its work, so everything is gone as
// soon as it has ended. The temporary folder it ran the uninstaller from goes soon after.
void UninstallQuietly(const std::string& args = "") {
    const std::string folder = ReadString(kUninstallKey, "InstallLocation");
    const auto temp = TempEntries();
    ASSERT_EQ(RunToTheEnd(ReadString(kUninstallKey, "QuietUninstallString") + args), 0);
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_FALSE(Exists(folder)) << "the program's folder stays";
    EXPECT_FALSE(Exists(kShortcut));
    EXPECT_TRUE(WaitFor([&] {
        const auto now = TempEntries();
        return std::includes(temp.begin(), temp.end(), now.begin(), now.end());
    })) << "the uninstall left something in %TEMP%";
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
    EXPECT_EQ(ReadString(kUninstallKey, "Publisher"), QUORVEL_PUBLISHER);
    EXPECT_EQ(ReadString(kUninstallKey, "URLInfoAbout"), QUORVEL_URL);
    EXPECT_EQ(ReadString(kUninstallKey, "HelpLink"), QUORVEL_URL);
    EXPECT_EQ(ReadString(kUninstallKey, "DisplayIcon"), kProgram + ",0");
    EXPECT_EQ(ReadString(kUninstallKey, "InstallLocation"), kInstallDir);
    EXPECT_EQ(ReadString(kUninstallKey, "UninstallString"), "\"" + kInstallDir + "\\Uninstall.exe\"");
    EXPECT_EQ(ReadString(kUninstallKey, "QuietUninstallString"), "\"" + kInstallDir + "\\Uninstall.exe\" /S");
    EXPECT_GT(ReadDword(kUninstallKey, "EstimatedSize"), 100u) << "in KB";
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), "(none)") << "starting with Windows is the user's choice";

    // The program starts from there and counts down.
    const std::string payload = Contents(WindowsPath(QUORVEL_EXE));
    ASSERT_EQ(Contents(kProgram), payload);
    AppendTo(kProgram, "an older copy");
    TProcess first("\"" + kProgram + "\"");
    HWND main = WaitForTheProgramToCount();
    ASSERT_NE(main, nullptr);
    const HWND tray = FindProgramWindow("QuorvelSession");  // the icon's window
    ASSERT_TRUE(WaitFor([&] { return TrayHasIcon(tray); }));

    // An upgrade while it runs: it ends cleanly, the new file goes in, the settings stay.
    const auto settings = Values(kSettingsKey);
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    DWORD code = 1;
    ASSERT_TRUE(first.Wait(code, 20000)) << "the running copy was not asked to end";
    EXPECT_EQ(code, 0u) << "it ended as its tray menu's Exit ends it";
    EXPECT_FALSE(TrayHasIcon(tray));
    EXPECT_TRUE(Contents(kProgram) == payload) << "the program was not replaced";
    EXPECT_EQ(Values(kSettingsKey), settings);
    // A copy that ran before runs again after the upgrade.
    HWND again = WaitForTheProgramToCount();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RunToTheEnd("\"" + kProgram + "\" /exit"), 0);
    EXPECT_TRUE(WaitFor([] { return FindProgramWindow("QuorvelMainForm") == nullptr; }));

    // Quiet uninstall: nothing of the program stays but the settings.
    SetString(kRunKey, "Quorvel", "\"" + kProgram + "\"");
    UninstallQuietly();
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), "(none)");
    EXPECT_EQ(Values(kSettingsKey), settings) << "the settings are the user's";
}

// A running copy that does not end when asked (stopped here) keeps its file: the installer
// and the uninstaller say so (silently: their exit code) and change nothing; nothing is
// killed.
TEST(InstallerTest, ACopyThatDoesNotEndIsNotReplaced) {
    StoreSettings();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    AppendTo(kProgram, "the copy that runs");
    const std::string running = Contents(kProgram);
    TProcess copy("\"" + kProgram + "\"");
    ASSERT_NE(WaitForTheProgramToCount(), nullptr);
    ASSERT_NE(SuspendThread(copy.MainThread()), static_cast<DWORD>(-1));

    const long long installed = RunToTheEnd(kSetup + " /S");
    const long long uninstalled = RunToTheEnd(ReadString(kUninstallKey, "QuietUninstallString"));
    ResumeThread(copy.MainThread());
    EXPECT_EQ(installed, 2) << "the installer went on over a running copy";
    EXPECT_EQ(uninstalled, 2) << "the uninstaller went on while the copy runs";
    EXPECT_TRUE(Contents(kProgram) == running) << "the running program's file was replaced";
    EXPECT_TRUE(Exists(kInstallDir + "\\Uninstall.exe"));
    EXPECT_TRUE(KeyExists(kUninstallKey)) << "the entry went although the program stayed";

    DWORD exitCode = 1;
    ASSERT_TRUE(copy.Wait(exitCode, 20000)) << "the copy did not end once it could";
    UninstallQuietly();
}

// An uninstall leaves nothing behind, in %TEMP% either; the settings and the connection
// history go only when asked.
TEST(InstallerTest, UninstallsLeaveNothingBehind) {
    const std::string folder = Expand("%LOCALAPPDATA%\\Quorvel"), history = folder + "\\history.csv";
    // The lines a held-shut file refused at the last Exit wait beside it.
    const std::string pending = folder + "\\history-pending.csv";
    for (const bool purge : {false, true}) {
        SCOPED_TRACE(purge ? "/PURGE" : "");
        StoreSettings();
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string* file : {&history, &pending})
            CloseHandle(CreateFileA(file->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
        UninstallQuietly(purge ? " /PURGE" : "");
        EXPECT_EQ(KeyExists(kSettingsKey), !purge);
        EXPECT_EQ(Exists(history), !purge);
        EXPECT_EQ(Exists(pending), !purge);
        EXPECT_EQ(Exists(folder), !purge);
    }
}

// Installed into another folder, the earlier install goes (a copy running from it ends and
// the new one starts), starting with Windows moves along, and the settings stay.
TEST(InstallerTest, AnotherFolderReplacesTheEarlierInstall) {
    StoreSettings();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    SetString(kRunKey, "Quorvel", "\"" + kProgram + "\"");
    TProcess earlier("\"" + kProgram + "\"");
    ASSERT_NE(WaitForTheProgramToCount(), nullptr);
    const auto settings = Values(kSettingsKey);

    const std::string other = Expand("%LOCALAPPDATA%\\Other Place\\Quorvel"), moved = other + "\\Quorvel.exe";
    ASSERT_EQ(RunToTheEnd(kSetup + " /S /D=" + other), 0);
    DWORD code = 1;
    EXPECT_TRUE(earlier.Wait(code, 20000)) << "the earlier copy was not asked to end";
    EXPECT_FALSE(Exists(kInstallDir)) << "the earlier install stays, listed nowhere";
    EXPECT_TRUE(Exists(moved));
    EXPECT_TRUE(Exists(other + "\\Uninstall.exe"));
    EXPECT_TRUE(Exists(kShortcut));
    EXPECT_EQ(ReadString(kUninstallKey, "InstallLocation"), other);
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), "\"" + moved + "\"");
    EXPECT_EQ(Values(kSettingsKey), settings);
    HWND again = WaitForTheProgramToCount();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(lstrcmpiA(ImageOf(again).c_str(), moved.c_str()), 0) << ImageOf(again);
    EXPECT_EQ(RunToTheEnd("\"" + moved + "\" /exit"), 0);
    UninstallQuietly();
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), "(none)");
}

// A portable copy elsewhere, running and starting with Windows, is no business of the
// installer's or the uninstaller's. Each has ended before the look: a copy that one of
// them asked to exit would be gone by then.
TEST(InstallerTest, APortableCopyIsLeftAlone) {
    StoreSettings();
    const std::string folder = Expand("%USERPROFILE%\\Portable Quorvel"), portable = folder + "\\Quorvel.exe";
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(WindowsPath(QUORVEL_EXE).c_str(), portable.c_str(), FALSE));
    const std::string run = "\"" + portable + "\"";
    SetString(kRunKey, "Quorvel", run);
    TProcess copy(run);
    ASSERT_NE(WaitForTheProgramToCount(), nullptr);

    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    EXPECT_EQ(WaitForSingleObject(copy.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the installer ended it";
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), run);
    EXPECT_EQ(RunToTheEnd("\"" + kProgram + "\" /exit \"" + kProgram + "\""), 3) << "none runs from the install";
    UninstallQuietly();
    EXPECT_EQ(WaitForSingleObject(copy.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the uninstaller ended it";
    EXPECT_EQ(ReadString(kRunKey, "Quorvel"), run);

    // Asked by its own path, it ends.
    EXPECT_EQ(RunToTheEnd(run + " /exit " + run), 0);
    DWORD code = 1;
    EXPECT_TRUE(copy.Wait(code, 20000));
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "Quorvel");
    DeleteFileA(portable.c_str());
    RemoveDirectoryA(folder.c_str());
}

// What the wizards say in one language, as far as the tests look (NSIS's own words and this
// installer's).
struct TWording {
    const char* language;
    LANGID primary;  // of the Windows display language
    const char* welcome;
    std::vector<const char*> stockAdvice;  // of NSIS's welcome page, which this one replaces
    const char* licence;
    const char* nextButton;
    const char* acceptAdvice;  // of NSIS's licence page, which this one replaces
    const char* components;
    std::vector<std::string> setupComponents;
    const char* folderPage;
    const char* uninstallTitle;
    const char* uninstallFrom;
    const char* uninstallComponentsPage;
    std::vector<std::string> uninstallComponents;
    const char* spaceRequired;
    std::string launcherNoDat;  // Uninstall.exe's message without Uninstall.dat: FOLDER for the folder
    const char* newerInstalled;  // the question over version 99.0.0
};

const std::vector<TWording> kWordings = {
    {"English", LANG_ENGLISH, "for you alone", {"close all other applications", "reboot"}, "What you may do with Quorvel",
     "&Next >", "If you accept", "Check the components", {"Quorvel", "Start Quorvel with Windows"},
     "Destination Folder", "Quorvel Uninstall", "will be uninstalled from", "Check the components",
     {"Quorvel", "Also remove my settings"},
     "Space required", "Uninstall.dat is missing from FOLDER: Quorvel cannot be uninstalled from here.",
     "Quorvel 99.0.0 is installed, a newer version than this one (" QUORVEL_VERSION ")"},
    {"German", LANG_GERMAN, "keine Administratorrechte erforderlich", {"anderen Programme", "Neustart"},
     "Was Sie mit Quorvel tun", "&Weiter >", "Falls Sie alle Bedingungen", "die Komponenten, welche Sie installieren",
     {"Quorvel", "Quorvel mit Windows starten"}, "Zielverzeichnis", "Deinstallation von Quorvel",
     "aus dem unten angegebenen Verzeichnis entfernt", "die Komponenten, welche Sie entfernen",
     {"Quorvel", "Auch meine Einstellungen entfernen"},
     "Speicher", "Uninstall.dat fehlt in FOLDER: Quorvel kann von hier aus nicht deinstalliert werden.",
     "Quorvel 99.0.0 ist installiert, eine neuere Version als diese (" QUORVEL_VERSION ")"},
};

// The words of this run's Windows display language. The tests run as Wine starts them
// (English), and these run again on a German Windows, QUORVEL_TEST_LANGUAGE=German (see
// CMakeLists.txt): a run whose Windows speaks another language than it says fails.
const TWording& Wording() {
    char language[32] = "English";
    GetEnvironmentVariableA("QUORVEL_TEST_LANGUAGE", language, sizeof language);
    for (const TWording& w : kWordings) {
        if (std::string(language) != w.language) continue;
        EXPECT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), w.primary) << "Windows does not speak " << language;
        return w;
    }
    ADD_FAILURE() << "no wording for " << language;
    return kWordings.front();
}

// Over a newer version, the installer asks (in the user's language), and No leaves it as it
// is; a silent install goes on (its script decides).
TEST(InstallerTest, ADowngradeIsAskedForUnlessSilent) {
    StoreSettings();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    SetString(kUninstallKey, "DisplayVersion", "99.0.0");
    {
        TProcess setup(kSetup);
        HWND question = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (question = DialogOf(setup.Pid(), IDNO)) != nullptr; }, 30000));
        EXPECT_TRUE(ShowsText(question, Wording().newerInstalled)) << testing::PrintToString(VisibleTexts(question));
        Choose(question, IDNO);
        DWORD code = 0;
        ASSERT_TRUE(setup.Wait(code));
        EXPECT_NE(code, 0u);
        EXPECT_EQ(ReadString(kUninstallKey, "DisplayVersion"), "99.0.0");
    }
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    EXPECT_EQ(ReadString(kUninstallKey, "DisplayVersion"), QUORVEL_VERSION);
    UninstallQuietly();
}

// The items of a wizard's components list (a tree view of another process: its texts are
// read through memory of that process), in UTF-8.
std::vector<std::string> ComponentNames(HWND page) {
    std::vector<std::string> names;
    HWND tree = FindWindowExA(page, nullptr, "SysTreeView32", nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process = tree ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid) : nullptr;
    if (process == nullptr) return names;
    constexpr int kChars = 256;
    auto* remote = static_cast<BYTE*>(
        VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    auto* remoteText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
    DWORD_PTR item = 0;
    SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0, SMTO_ABORTIFHUNG, 5000, &item);
    while (remote != nullptr && item != 0) {
        TVITEMW query{};
        query.mask = TVIF_TEXT;
        query.hItem = reinterpret_cast<HTREEITEM>(item);
        query.pszText = remoteText;
        query.cchTextMax = kChars;
        wchar_t text[kChars] = {};
        DWORD_PTR ok = 0;
        if (!WriteProcessMemory(process, remote, &query, sizeof query, nullptr) ||
            !SendMessageTimeoutW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &ok) ||
            !ok || !ReadProcessMemory(process, remoteText, text, sizeof text - sizeof(wchar_t), nullptr))
            break;
        char utf8[kChars * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        names.push_back(utf8);
        if (!SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(item), SMTO_ABORTIFHUNG, 5000,
                                 &item))
            break;
    }
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return names;
}

using TLook = std::function<void(HWND)>;
using TPages = std::vector<std::pair<std::string, TLook>>;

// Runs a wizard and looks at its pages in turn, each once it shows the text named; then
// cancels. The uninstaller's wizard belongs to the process Uninstall.exe starts: it is found
// by its title.
void WalkPages(const std::string& command, const char* title, const TPages& pages) {
    TProcess started(command);
    const auto wizard = [&] { return DialogOf(title != nullptr ? 0 : started.Pid(), IDOK, title); };
    HWND outer = nullptr;
    for (const auto& [part, look] : pages) {
        if (!WaitFor([&] {
                outer = wizard();
                return outer != nullptr && InstallerPage(outer) != nullptr && ShowsText(InstallerPage(outer), part);
            }, 30000)) {
            ADD_FAILURE() << "no page shows \"" << part << "\"";
            break;
        }
        SCOPED_TRACE(part);
        look(outer);
    }
    if (outer != nullptr) Choose(outer, IDCANCEL);
    // The installer asks whether to quit; the uninstaller just goes.
    DWORD code = 0;
    ASSERT_TRUE(WaitFor([&] {
        if (HWND question = DialogOf(started.Pid(), IDYES)) Choose(question, IDYES);
        return started.Wait(code, 0);
    }, 30000));
}

// The pages say what this installer does, in the user's Windows display language (English
// where it has none of its own): no stock advice to close other programs, a licence shown
// and not agreed to, the components by their names, the folder installed to as it is, and
// no "Space required" when removing.
TEST(InstallerTest, ThePagesSpeakForThisProgram) {
    StoreSettings();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);  // so the folder page shows the one installed to

    const TLook next = [](HWND outer) { Click(outer, IDOK); };
    const auto componentsAre = [](const std::vector<std::string>& names) {
        return [names](HWND outer) {
            std::vector<std::string> shown;
            EXPECT_TRUE(WaitFor([&] { return (shown = ComponentNames(InstallerPage(outer))) == names; }))
                << testing::PrintToString(shown);
        };
    };
    const TWording& w = Wording();
    WalkPages(kSetup, nullptr, TPages{
        {w.welcome, [&](HWND outer) {
             for (const char* stock : w.stockAdvice) EXPECT_FALSE(ShowsText(outer, stock)) << stock;
             next(outer);
         }},
        {w.licence, [&](HWND outer) {
             EXPECT_EQ(ButtonText(outer, IDOK), w.nextButton) << "nothing to agree to";
             EXPECT_FALSE(ShowsText(outer, w.acceptAdvice));
             next(outer);
         }},
        {w.components, [&](HWND outer) {
             componentsAre(w.setupComponents)(outer);
             next(outer);
         }},
        {w.folderPage, [](HWND outer) {
             HWND edit = FindWindowExA(InstallerPage(outer), nullptr, "Edit", nullptr);
             EXPECT_TRUE(WaitFor([&] { return TextOf(edit) == kInstallDir; })) << TextOf(edit);
         }},
    });
    WalkPages("\"" + kInstallDir + "\\Uninstall.exe\"", w.uninstallTitle, TPages{
        {w.uninstallFrom, next},
        {w.uninstallComponentsPage, [&](HWND outer) {
             componentsAre(w.uninstallComponents)(outer);
             EXPECT_FALSE(ShowsText(outer, w.spaceRequired));
         }},
    });
    UninstallQuietly();
}

// ---- the dial kept on the taskbar ----

// Where Windows 11 (22H2 and later) keeps its icons' places. Wine writes none: the test
// makes the tree as Windows would, with one icon's key in it.
const char kIconPlaces[] = "Control Panel\\NotifyIconSettings";

void MakeIconPlaces() {
    SetString((std::string(kIconPlaces) + "\\4711").c_str(), "ExecutablePath", "C:\\Windows\\explorer.exe");
}

// KeepDialOnTaskbar as stored; -1 when missing.
long long KeepDialStored() {
    DWORD data = 0, size = sizeof data;
    if (RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "KeepDialOnTaskbar", RRF_RT_REG_DWORD, nullptr, &data, &size) !=
        ERROR_SUCCESS)
        return -1;
    return data;
}

// Each test starts without it, as a first install finds it.
void ForgetKeepDial() { RegDeleteKeyValueA(HKEY_CURRENT_USER, kSettingsKey, "KeepDialOnTaskbar"); }

void SetKeepDial(DWORD value) {
    RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, "KeepDialOnTaskbar", REG_DWORD, &value, sizeof value);
}

// A script asks for the dial on the taskbar by /DIALONTASKBAR; without it an install writes
// nothing there, and an upgrade keeps what is stored.
TEST(InstallerTest, TheSilentSwitchKeepsTheDialOnTheTaskbar) {
    StoreSettings();
    ForgetKeepDial();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    EXPECT_EQ(KeepDialStored(), -1);
    ASSERT_EQ(RunToTheEnd(kSetup + " /S /DIALONTASKBAR"), 0);
    EXPECT_EQ(KeepDialStored(), 1);
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    EXPECT_EQ(KeepDialStored(), 1) << "an upgrade changed the choice stored";
    SetKeepDial(0);
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    EXPECT_EQ(KeepDialStored(), 0) << "an upgrade changed the choice stored";
    UninstallQuietly();
}

// The installer run by a person to its last page: Next to the folder page, Install, and on
// the finish page what `finish` does before Finish is clicked (Quorvel not started).
void InstallToTheEnd(const std::function<void(HWND page)>& finish) {
    TProcess setup(kSetup);
    HWND outer = nullptr;
    const auto shows = [&](const char* part) {
        return WaitFor([&] {
            outer = DialogOf(setup.Pid(), IDOK);
            return outer != nullptr && InstallerPage(outer) != nullptr && ShowsText(InstallerPage(outer), part);
        }, 60000);
    };
    for (const char* page : {"for you alone", "What you may do with Quorvel", "Check the components", "Destination Folder"}) {
        ASSERT_TRUE(shows(page)) << "no page shows \"" << page << "\"";
        Click(outer, IDOK);
    }
    ASSERT_TRUE(shows("Start Quorvel now")) << "no finish page";
    HWND page = InstallerPage(outer);
    HWND run = FindWindowExA(page, nullptr, "Button", "Start Quorvel now");
    if (SendMessageA(run, BM_GETCHECK, 0, 0) == BST_CHECKED) SendMessageA(run, BM_CLICK, 0, 0);
    finish(page);
    Click(outer, IDOK);
    DWORD code = 1;
    ASSERT_TRUE(setup.Wait(code));
    EXPECT_EQ(code, 0u);
}

// The finish page's second box, where Windows keeps its icons' places alone: ticked on a
// first install, and what it shows is stored; an upgrade shows the choice stored. Without
// the tree (Windows 10, Windows 11 before 22H2) there is no box and nothing is written.
TEST(InstallerTest, TheFinishPageOffersTheDialOnTheTaskbarWhereWindowsCan) {
    StoreSettings();
    ForgetKeepDial();
    const auto box = [](HWND page) { return FindWindowExA(page, nullptr, "Button", "Keep the dial on the taskbar"); };
    const auto ticked = [](HWND b) { return SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED; };

    ASSERT_NO_FATAL_FAILURE(InstallToTheEnd([&](HWND page) {
        EXPECT_FALSE(box(page) != nullptr && IsWindowVisible(box(page))) << "a box without Windows' icon places";
    }));
    EXPECT_EQ(KeepDialStored(), -1);

    MakeIconPlaces();
    ASSERT_NO_FATAL_FAILURE(InstallToTheEnd([&](HWND page) {
        HWND b = box(page);
        ASSERT_TRUE(b != nullptr && IsWindowVisible(b)) << "no box";
        EXPECT_TRUE(ticked(b));
    }));
    EXPECT_EQ(KeepDialStored(), 1);

    SetKeepDial(0);  // the person's choice in Quorvel
    ASSERT_NO_FATAL_FAILURE(InstallToTheEnd([&](HWND page) {
        HWND b = box(page);
        ASSERT_TRUE(b != nullptr && IsWindowVisible(b)) << "no box";
        EXPECT_FALSE(ticked(b)) << "the choice stored is not shown";
        SendMessageA(b, BM_CLICK, 0, 0);
    }));
    EXPECT_EQ(KeepDialStored(), 1) << "the box ticked was not stored";
    UninstallQuietly();
}

// Uninstall.exe away from its Uninstall.dat says so, in the user's Windows display language
// (English where it has none of its own), and ends having done nothing.
TEST(InstallerTest, UninstallExeAloneSaysWhyInTheUsersLanguage) {
    const std::string folder = Expand("%TEMP%\\Uninstall alone"), launcher = folder + "\\Uninstall.exe";
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(WindowsPath(QUORVEL_LAUNCHER).c_str(), launcher.c_str(), FALSE));
    const TWording& w = Wording();
    std::string message = w.launcherNoDat;
    message.replace(message.find("FOLDER"), 6, folder);
    TProcess started("\"" + launcher + "\"");
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = DialogOf(started.Pid(), IDOK, w.uninstallTitle)) != nullptr; }, 30000))
        << "no message titled " << w.uninstallTitle;
    EXPECT_TRUE(ShowsText(box, message)) << testing::PrintToString(VisibleTexts(box));
    Choose(box, IDOK);
    DWORD code = 0;
    ASSERT_TRUE(started.Wait(code));
    EXPECT_EQ(code, 2u);
    DeleteFileA(launcher.c_str());
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << "the launcher left something beside it";
}

// A program file's version info; empty when it has none.
std::vector<BYTE> VersionInfo(const std::string& file) {
    DWORD ignored = 0;
    std::vector<BYTE> info(GetFileVersionInfoSizeA(file.c_str(), &ignored));
    if (!info.empty() && !GetFileVersionInfoA(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()))
        info.clear();
    return info;
}

// One bit of a program file's version info in one language's block, in UTF-8, or "(none)".
std::string VersionString(const std::string& file, const char* name, const char* block = "040904B0") {
    const std::vector<BYTE> info = VersionInfo(file);
    std::wstring path = L"\\StringFileInfo\\";
    for (const char* c : {block, "\\", name})
        while (*c != '\0') path += static_cast<wchar_t>(*c++);
    void* value = nullptr;
    UINT size = 0;
    if (info.empty() || !VerQueryValueW(info.data(), path.c_str(), &value, &size)) return "(none)";
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, static_cast<const wchar_t*>(value), -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// The languages and code pages a program file's version info says it has, as Explorer reads
// them: "0409 04B0" and so on.
std::vector<std::string> VersionLanguages(const std::string& file) {
    std::vector<std::string> languages;
    const std::vector<BYTE> info = VersionInfo(file);
    void* value = nullptr;
    UINT size = 0;
    if (info.empty() || !VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &size)) return languages;
    for (UINT i = 0; i + 4 <= size; i += 4) {
        const WORD* pair = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(value) + i);
        char text[16];
        wsprintfA(text, "%04X %04X", pair[0], pair[1]);
        languages.push_back(text);
    }
    return languages;
}

// The program files describe themselves in English and in German: a block for each
// language, both in the list that Windows picks the user's language from. (The installer's
// own, NSIS's, is a version info per language, each naming only its own.)
TEST(InstallerTest, TheVersionInfoIsInEnglishAndGerman) {
    const struct {
        std::string file;
        const char* english;
        const char* german;
    } files[] = {
        {WindowsPath(QUORVEL_EXE), "Quorvel connection timer", "Quorvel-Verbindungstimer"},
        {WindowsPath(QUORVEL_LAUNCHER), "Quorvel uninstaller", "Quorvel-Deinstallationsprogramm"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        EXPECT_EQ(VersionLanguages(f.file), (std::vector<std::string>{"0409 04B0", "0407 04B0"}));
        EXPECT_EQ(VersionString(f.file, "FileDescription"), f.english);
        EXPECT_EQ(VersionString(f.file, "FileDescription", "040704B0"), f.german);
        for (const char* same : {"CompanyName", "FileVersion", "ProductName"})
            EXPECT_EQ(VersionString(f.file, same, "040704B0"), VersionString(f.file, same)) << same;
    }
}

// The program file names one maker, as the list of installed apps does, with its page; its
// icon has every size Windows asks for, 256 pixels (PNG) too.
TEST(InstallerTest, TheProgramFileNamesItsMakerAndHasAllIconSizes) {
    StoreSettings();
    ASSERT_EQ(RunToTheEnd(kSetup + " /S"), 0);
    EXPECT_EQ(VersionString(kProgram, "CompanyName"), QUORVEL_PUBLISHER);
    EXPECT_NE(VersionString(kProgram, "LegalCopyright").find(QUORVEL_COPYRIGHT), std::string::npos)
        << VersionString(kProgram, "LegalCopyright");
    EXPECT_EQ(VersionString(kProgram, "Comments"), QUORVEL_URL);
    EXPECT_EQ(ReadString(kUninstallKey, "Publisher"), QUORVEL_PUBLISHER);

    HMODULE program = LoadLibraryExA(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    const auto resource = [&](LPCSTR name, LPCSTR type) {
        HRSRC found = FindResourceA(program, name, type);
        const BYTE* data = found ? static_cast<const BYTE*>(LockResource(LoadResource(program, found))) : nullptr;
        return std::make_pair(data, found ? SizeofResource(program, found) : 0);
    };
    const auto [group, groupSize] = resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    std::set<int> sizes;
    const BYTE* png = nullptr;
    DWORD pngSize = 0;
    const int count = group[4] | group[5] << 8;
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(groupSize); ++i) {
        const BYTE* entry = group + 6 + 14 * i;
        const int width = entry[0] == 0 ? 256 : entry[0];
        sizes.insert(width);
        if (width == 256) std::tie(png, pngSize) = resource(MAKEINTRESOURCEA(entry[12] | entry[13] << 8), MAKEINTRESOURCEA(3));
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 256}));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png), 8), "\x89PNG\r\n\x1a\n");
    HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(png), pngSize, TRUE, 0x00030000, 256, 256, 0);
    ASSERT_NE(icon, nullptr) << "Windows cannot read the 256-pixel picture";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 256);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    FreeLibrary(program);
    UninstallQuietly();
}

}  // namespace
