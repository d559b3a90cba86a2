// A started copy of Quorvel.exe and its windows as another process sees them: the
// whole-process tests' way of starting the program and of finding its windows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WaitFor.h"

namespace quorvel::test {

inline const char kMainClass[] = "QuorvelMainForm";
inline const char kSessionClass[] = "QuorvelSession";  // the tray icon's window
inline const char kAppClass[] = "QuorvelApplication";
inline const char kWarnClass[] = "QuorvelWarnForm";
inline const char kChgTimeClass[] = "QuorvelChgTimeForm";
inline const UINT kTrayMessage = WM_USER + 1;  // the tray icon's callback, with its id 100
inline const DWORD kAnswerMs = 10000;  // how long a live program may take to answer a message

inline std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path, through Wine's Z: drive
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// An ASCII or UTF-8 text as the wide calls take it.
inline std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}

inline std::string TextOf(HWND w) {
    char text[512] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

inline std::string ClassOf(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

// Sends a message and waits for the answer: whatever it makes the program do is done
// when this returns. False when the program did not answer in time.
inline bool SendAndWait(HWND w, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(w, msg, wParam, lParam, SMTO_NORMAL, kAnswerMs, &result) != 0;
}

// The top-level windows of a process of one class, visible ones only if asked.
inline std::vector<HWND> TopWindowsOf(DWORD pid, const char* cls, bool visibleOnly = false) {
    struct Q {
        DWORD pid;
        const char* cls;
        bool visibleOnly;
        std::vector<HWND> found;
    } q{pid, cls, visibleOnly, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* query = reinterpret_cast<Q*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == query->pid && ClassOf(w) == query->cls && (!query->visibleOnly || IsWindowVisible(w)))
                query->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&q));
    return q.found;
}

inline HWND TopWindowOf(DWORD pid, const char* cls) {
    const auto all = TopWindowsOf(pid, cls);
    return all.empty() ? nullptr : all.front();
}

// No connection history: neither %LOCALAPPDATA%\Quorvel\history.csv nor the lines waiting
// beside it. Whatever an earlier test left there (cuts it made up) is learned from otherwise.
inline void ForgetHistory() {
    char folder[MAX_PATH] = {};
    if (GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH) == 0) return;
    for (const char* name : {"\\Quorvel\\history.csv", "\\Quorvel\\history-pending.csv"})
        DeleteFileA((std::string(folder) + name).c_str());
}

// The lines of the connection history, %LOCALAPPDATA%\Quorvel\history.csv; 0 without one.
inline int HistoryLines() {
    char folder[MAX_PATH] = {};
    if (GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH) == 0) return 0;
    HANDLE f = CreateFileA((std::string(folder) + "\\Quorvel\\history.csv").c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 0;
    int lines = 0;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0)
        lines += static_cast<int>(std::count(buffer, buffer + n, '\n'));
    CloseHandle(f);
    return lines;
}

// Chooses Exit from the tray menu of a running copy (its icon's window given), by the
// item's accelerator, as a person's key in the open menu would.
inline void ExitByMenu(HWND tray) {
    PostMessageA(tray, kTrayMessage, 100, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        menu = FindWindowA("#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
    })) << "the tray menu did not open";
    PostMessageA(menu, WM_KEYDOWN, 'X', 0);
    PostMessageA(menu, WM_CHAR, 'x', 0);
}

// A started copy of the program; ended on the way out if the test did not end it.
class TProgram {
public:
    // stdErr: where its standard error goes, if anywhere (an inheritable handle).
    explicit TProgram(const std::string& exe = QUORVEL_EXE, const std::string& args = "", HANDLE stdErr = nullptr)
        : TProgram(Wide(WindowsPath(exe)), Wide(args), stdErr) {}
    TProgram(const std::wstring& exe, const std::wstring& args, HANDLE stdErr = nullptr) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (stdErr != nullptr) {
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdError = stdErr;
        }
        std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
        // Under Wine a process start now and then dies in the loader, before any of the
        // program's code runs (error 1359, seen with eleven starts at once): tried again,
        // a few times, as that start tells nothing of the program.
        for (int tries = 1;; ++tries) {
            if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, stdErr != nullptr, 0, nullptr, nullptr, &si, &pi_))
                break;
            const DWORD error = GetLastError();
            if (error != ERROR_INTERNAL_ERROR || tries == 3) {
                ADD_FAILURE() << "cannot start the program: " << error;
                break;
            }
        }
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;
    ~TProgram() {
        if (pi_.hProcess == nullptr) return;
        ResumeThread(pi_.hThread);  // in case a test left it suspended
        // Ended as the tray menu's Exit ends it (the quit message), so that it takes its
        // tray icon along; forced only if that fails.
        if (Running()) PostThreadMessageA(pi_.dwThreadId, WM_QUIT, 0, 0);
        if (WaitForSingleObject(pi_.hProcess, 5000) != WAIT_OBJECT_0) {
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }

    bool Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
    HANDLE Process() const { return pi_.hProcess; }
    HANDLE MainThread() const { return pi_.hThread; }
    DWORD Pid() const { return pi_.dwProcessId; }

    // The exit code, once the process has ended within the timeout.
    bool Ended(DWORD& code, DWORD timeoutMs = 10000) const {
        if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
        GetExitCodeProcess(pi_.hProcess, &code);
        return true;
    }

    // A top-level window of the program, once it exists (the main window is made hidden).
    HWND Window(const char* cls, DWORD timeoutMs = 10000) const {
        HWND found = nullptr;
        WaitFor([&] { return (found = TopWindowOf(Pid(), cls)) != nullptr; }, timeoutMs);
        return found;
    }
    HWND MainWindow() const { return Window(kMainClass); }
    // The window the tray icon reports its clicks to, as the shell does.
    HWND TrayWindow() const { return Window(kSessionClass); }
    HWND AppWindow() const { return Window(kAppClass); }

    // Alive and answering: its main window handles a message.
    bool Answers() const {
        HWND main = TopWindowOf(Pid(), kMainClass);
        return main != nullptr && SendAndWait(main, WM_NULL);
    }

private:
    PROCESS_INFORMATION pi_{};
};

}  // namespace quorvel::test
