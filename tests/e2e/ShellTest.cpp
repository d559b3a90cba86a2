// Whole-process tests: start Quorvel.exe under Wine and look at it from outside, as the
// shell and a second start see it.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "../support/TrayProbe.h"

#include <string>
#include <vector>

namespace {

const char kMainClass[] = "QuorvelMainForm";
const UINT kTrayMessage = WM_USER + 1;

std::string ProgramPath() {
    std::string path = QUORVEL_EXE;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path, through Wine's Z: drive
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

template <class Pred>
bool WaitFor(Pred pred, DWORD timeoutMs = 10000) {
    const DWORD start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

// A started copy of the program; ended on the way out if the test did not end it.
class TProgram {
public:
    TProgram() {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string cmd = "\"" + ProgramPath() + "\"";
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            ADD_FAILURE() << "cannot start " << cmd << ": " << GetLastError();
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;
    ~TProgram() {
        if (pi_.hProcess == nullptr) return;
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
    DWORD Pid() const { return pi_.dwProcessId; }

    // The exit code, once the process has ended within the timeout.
    bool Ended(DWORD& code, DWORD timeoutMs = 10000) const {
        if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
        GetExitCodeProcess(pi_.hProcess, &code);
        return true;
    }

    // The main window, once it exists (it is created hidden).
    HWND MainWindow(DWORD timeoutMs = 10000) const {
        HWND found = nullptr;
        WaitFor([&] { return (found = TopWindowOf(Pid(), kMainClass)) != nullptr; }, timeoutMs);
        return found;
    }

    static HWND TopWindowOf(DWORD pid, const char* cls) {
        struct Q {
            DWORD pid;
            const char* cls;
            HWND found;
        } q{pid, cls, nullptr};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* query = reinterpret_cast<Q*>(p);
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                char name[64];
                GetClassNameA(w, name, sizeof name);
                if (owner == query->pid && std::string(name) == query->cls) {
                    query->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&q));
        return q.found;
    }

private:
    PROCESS_INFORMATION pi_{};
};

int CountTopWindows(const char* cls) {
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w != nullptr;
         w = FindWindowExA(nullptr, w, cls, nullptr))
        ++n;
    return n;
}

void SetDword(HKEY key, const std::string& name, DWORD value) {
    RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

class ShellTest : public ::testing::Test {
protected:
    // A full settings set with keep-alive and reconnect off: no test may send the
    // program to a generated web address.
    void SetUp() override {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD times[7] = {7200, 60, 0, 660, 300, 540, 10};
        for (int i = 0; i < 7; ++i) {
            SetDword(key, "OptEnabled" + std::to_string(i), i == 5 || i == 6 ? 0 : 1);
            SetDword(key, "OptTime" + std::to_string(i), times[i]);
        }
        for (int i = 0; i < 3; ++i) {
            SetDword(key, "OptSounds" + std::to_string(i), 1);
            RegSetValueExA(key, ("OptFilenames" + std::to_string(i)).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(""), 1);
        }
        RegCloseKey(key);
    }
};

TEST_F(ShellTest, SecondStartShowsTheRunningInstanceAndEnds) {
    TProgram first;
    HWND main = first.MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(IsWindowVisible(main)) << "the main window starts hidden";

    TProgram second;
    DWORD code = 1;
    ASSERT_TRUE(second.Ended(code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(CountTopWindows(kMainClass), 1) << "the second start created no window";
    EXPECT_TRUE(first.Running());

    // With the window already visible: it stays, and the second start ends just the same.
    TProgram third;
    ASSERT_TRUE(third.Ended(code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(IsWindowVisible(main));
}

// A window of another program that has stopped answering must not hold a second start.
TEST_F(ShellTest, SecondStartIsNotHeldByAHungWindow) {
    TProgram first;
    HWND main = first.MainWindow();
    ASSERT_NE(main, nullptr);

    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Hung {
        HANDLE created, release;
    } hung{created, release};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* h = static_cast<Hung*>(p);
            HWND w = CreateWindowExA(0, "STATIC", "hung", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                     nullptr);
            SetEvent(h->created);
            WaitForSingleObject(h->release, INFINITE);  // never looks at its messages meanwhile
            DestroyWindow(w);
            return 0;
        },
        &hung, 0, nullptr);
    WaitForSingleObject(created, 5000);

    TProgram second;
    DWORD code = 1;
    EXPECT_TRUE(second.Ended(code, 15000)) << "the second start hangs";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));

    SetEvent(release);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(created);
    CloseHandle(release);
}

TEST_F(ShellTest, TwoStartsAtOnceLeaveOneRunning) {
    TProgram a, b;
    HANDLE both[] = {a.Process(), b.Process()};
    const DWORD which = WaitForMultipleObjects(2, both, FALSE, 10000);
    ASSERT_LT(which, WAIT_OBJECT_0 + 2) << "neither start handed over";
    const TProgram& ended = which == WAIT_OBJECT_0 ? a : b;
    const TProgram& running = which == WAIT_OBJECT_0 ? b : a;
    DWORD code = 1;
    ASSERT_TRUE(ended.Ended(code));
    EXPECT_EQ(code, 0u);
    EXPECT_NE(running.MainWindow(), nullptr);
    Sleep(500);
    EXPECT_TRUE(running.Running());
    EXPECT_EQ(CountTopWindows(kMainClass), 1);
}

TEST_F(ShellTest, ClosingTheMainWindowHidesIt) {
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, kTrayMessage, 100, WM_LBUTTONDOWN);  // a single click does nothing
    Sleep(300);
    EXPECT_FALSE(IsWindowVisible(main));
    PostMessageA(main, kTrayMessage, 100, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));

    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
    Sleep(300);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindow(main));

    // And it comes back from the tray.
    PostMessageA(main, kTrayMessage, 100, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
}

// Chooses Exit from the tray menu of a running copy.
void ExitByMenu(HWND main) {
    PostMessageA(main, kTrayMessage, 100, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        menu = FindWindowA("#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
    })) << "the tray menu did not open";
    // E&xit by its accelerator.
    PostMessageA(menu, WM_KEYDOWN, 'X', 0);
    PostMessageA(menu, WM_CHAR, 'x', 0);
}

// The first child window of a class and, where given, a text.
HWND Child(HWND parent, const char* cls, const char* text = nullptr) {
    return FindWindowExA(parent, nullptr, cls, text);
}

TEST_F(ShellTest, ExitFromTheTrayMenuRemovesTheIconAndEnds) {
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TrayHasIcon(main); }));

    ExitByMenu(main);

    DWORD code = 1;
    ASSERT_TRUE(program.Ended(code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(TrayHasIcon(main));  // (Wine would also drop it with the window)
}

// A broken settings value is reported in the error box, and the program goes on.
TEST_F(ShellTest, MissingValueAtStartIsReportedAndTheProgramRunsOn) {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "OptTime3");
    RegCloseKey(key);

    TProgram program;
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = TProgram::TopWindowOf(program.Pid(), "#32770")) != nullptr; }))
        << "no error box";
    char caption[64] = {};
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "Quorvel");
    std::string text;
    for (HWND c = Child(box, "Static"); c != nullptr; c = FindWindowExA(box, c, "Static", nullptr)) {
        char t[256] = {};
        GetWindowTextA(c, t, sizeof t);
        if (t[0] != '\0') text = t;
    }
    EXPECT_EQ(text, "Failed to get data for 'OptTime3'");
    PostMessageA(box, WM_COMMAND, IDOK, 0);

    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitFor([&] { return TrayHasIcon(main); }));
    Sleep(300);
    EXPECT_TRUE(program.Running());
}

// Start, change a time with the dialog, save, exit, start again: the time is kept.
TEST_F(ShellTest, ChangedTimeSurvivesARestart) {
    {
        TProgram program;
        HWND main = program.MainWindow();
        ASSERT_NE(main, nullptr);
        PostMessageA(main, kTrayMessage, 100, WM_LBUTTONDBLCLK);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
        HWND button1 = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (button1 = Child(main, "Button", "0:01:00")) != nullptr; }));
        SendMessageA(button1, BM_CLICK, 0, 0);

        HWND dialog = TProgram::TopWindowOf(program.Pid(), "QuorvelChgTimeForm");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(IsWindowVisible(dialog));
        const char* parts[] = {"0", "2", "30"};
        HWND field = nullptr;
        for (const char* part : parts) {
            field = FindWindowExA(dialog, field, "Edit", nullptr);
            ASSERT_NE(field, nullptr);
            SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(part));
        }
        SendMessageA(Child(dialog, "Button", "&OK"), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(button1, Child(main, "Button", "0:02:30"));

        SendMessageA(Child(main, "Button", "&Save"), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowVisible(main));
        ExitByMenu(main);
        DWORD code = 1;
        ASSERT_TRUE(program.Ended(code));
        EXPECT_EQ(code, 0u);
    }
    TProgram again;
    HWND main = again.MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return Child(main, "Button", "0:02:30") != nullptr; }));
}

}  // namespace
