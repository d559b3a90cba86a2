// Uninstall.exe: runs the uninstaller (Uninstall.dat beside it, made by NSIS) from a
// temporary folder and waits for it, so that whoever started this (a person, a script, a
// package manager) finds everything removed once it returns, and gets the uninstaller's
// exit code: 0 done, 1 cancelled, 2 failed (nothing of the program removed).
//   Uninstall.exe [/S] [/PURGE]
// NSIS's own uninstaller either returns at once, running on from a copy in %TEMP%, or, run
// in place, keeps its own file open to the end. This program holds no handle on its file:
// the uninstaller moves it into that temporary folder (a running program's file can be
// moved, not deleted), and a command interpreter removes the folder once this has ended.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

// Its few texts, in the user's Windows display language as the uninstaller it starts
// speaks (English, or German on a German Windows); the title is that uninstaller's too.
struct TTexts {
    const wchar_t* title;
    const wchar_t* whereInstalled;
    const wchar_t* noTemporaryFolder;
    const wchar_t* datMissingFrom;  // + the folder + cannotFromHere
    const wchar_t* cannotFromHere;
    const wchar_t* notStarted;
};

constexpr TTexts kEnglish{L"Quorvel Uninstall",
                          L"Cannot tell where Quorvel is installed.",
                          L"Cannot make a temporary folder to uninstall Quorvel from.",
                          L"Uninstall.dat is missing from ",
                          L": Quorvel cannot be uninstalled from here.",
                          L"The uninstaller could not be started."};
constexpr TTexts kGerman{L"Deinstallation von Quorvel",
                         L"Der Installationsordner von Quorvel lässt sich nicht ermitteln.",
                         L"Für die Deinstallation von Quorvel konnte kein temporärer Ordner angelegt werden.",
                         L"Uninstall.dat fehlt in ",
                         L": Quorvel kann von hier aus nicht deinstalliert werden.",
                         L"Das Deinstallationsprogramm konnte nicht gestartet werden."};

const TTexts& Texts() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? kGerman : kEnglish;
}

// A number in decimal (std::to_wstring would bring in the printf machinery).
std::wstring Decimal(unsigned long n) {
    std::wstring text;
    do text.insert(text.begin(), static_cast<wchar_t>(L'0' + n % 10)); while ((n /= 10) != 0);
    return text;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// A new folder of this run's own in %TEMP%; empty when none could be made.
std::wstring MakeTemporaryFolder(std::wstring& temp) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, path);
    if (n == 0 || n >= MAX_PATH) return {};
    temp = path;
    for (int i = 0; i < 100; ++i) {
        const std::wstring folder =
            temp + L"Quorvel-uninstall-" + Decimal(GetCurrentProcessId()) + L"-" + Decimal(static_cast<unsigned long>(i));
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    }
    return {};
}

bool Run(const std::wstring& program, std::wstring commandLine, const std::wstring& folder, DWORD flags,
         PROCESS_INFORMATION& pi) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          folder.c_str(), &si, &pi) != FALSE;
}

// The folder goes once this process has ended: a hidden command interpreter removes it
// after two seconds, and tries again after three more if it is still there.
void RemoveAfterExit(const std::wstring& folder, const std::wstring& temp) {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    const std::wstring quoted = L"\"" + folder + L"\"", remove = L"rmdir /s /q " + quoted + L" 2>nul";
    PROCESS_INFORMATION pi{};
    if (Run(cmd,
            L"\"" + cmd + L"\" /d /q /c ping -n 3 127.0.0.1 >nul & " + remove + L" & if exist " + quoted +
                L" (ping -n 4 127.0.0.1 >nul & " + remove + L")",
            temp, CREATE_NO_WINDOW, pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

int Fail(bool silent, const std::wstring& text) {
    if (!silent) MessageBoxW(nullptr, text.c_str(), Texts().title, MB_OK | MB_ICONSTOP);
    return 2;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring args;
    bool silent = false;
    for (int i = 1; argv != nullptr && i < argc; ++i) {
        if (lstrcmpiW(argv[i], L"/S") == 0) silent = true;
        args += L" ";
        args += argv[i];
    }
    if (argv != nullptr) LocalFree(argv);

    wchar_t self[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    if (n == 0 || n >= MAX_PATH * 2) return Fail(silent, Texts().whereInstalled);
    const std::wstring installed = FolderOf(self);
    std::wstring temp;
    const std::wstring folder = MakeTemporaryFolder(temp);
    if (folder.empty()) return Fail(silent, Texts().noTemporaryFolder);
    // Not in the way of the program folder's removal.
    SetCurrentDirectoryW(temp.c_str());

    const std::wstring uninstaller = folder + L"\\Uninstall.exe";
    if (!CopyFileW((installed + L"\\Uninstall.dat").c_str(), uninstaller.c_str(), TRUE)) {
        RemoveDirectoryW(folder.c_str());
        return Fail(silent, Texts().datMissingFrom + installed + Texts().cannotFromHere);
    }
    // NSIS's form for an uninstaller that runs from where it is, for the folder it names:
    // last, unquoted.
    PROCESS_INFORMATION pi{};
    if (!Run(uninstaller, L"\"" + uninstaller + L"\"" + args + L" _?=" + installed, folder, 0, pi)) {
        DeleteFileW(uninstaller.c_str());
        RemoveDirectoryW(folder.c_str());
        return Fail(silent, Texts().notStarted);
    }
    DWORD code = 2;
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    RemoveAfterExit(folder, temp);
    return static_cast<int>(code);
}

// As in the program: the library's verbose terminate handler would bring the C++ name
// demangler in (about 45 KB) to print a message that nobody sees.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
