// Whole-process tests: start Quorvel.exe under Wine and look at it from outside, as the
// shell, the user and a second start see it. Every check of another process waits,
// bounded, for the state it asserts; steps that must be over before a check are made
// synchronous (a message sent and answered) rather than slept over.
#include "../support/FakeGateway.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "../support/Balloon.h"
#include "../support/Program.h"
#include "../support/SettingsKey.h"
#include "../support/TrayProbe.h"
#include "../support/WaitFor.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace quorvel::test;


int CountTopWindows(const char* cls) {
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w != nullptr;
         w = FindWindowExA(nullptr, w, cls, nullptr))
        ++n;
    return n;
}

// An error box of the program, as the user sees it.
struct TBox {
    HWND wnd = nullptr;
    std::string caption, text;
};

TBox ReadBox(HWND box) {
    TBox b{box, TextOf(box), ""};
    for (HWND c = FindWindowExA(box, nullptr, "Static", nullptr); c != nullptr;
         c = FindWindowExA(box, c, "Static", nullptr))
        if (!TextOf(c).empty()) b.text = TextOf(c);
    return b;
}

// Waits for an error box of the process on screen with its caption and its text.
TBox WaitForBox(DWORD pid) {
    TBox box;
    WaitFor([&] {
        for (HWND w : TopWindowsOf(pid, "#32770", true)) {
            box = ReadBox(w);
            if (!box.caption.empty() && !box.text.empty()) return true;
        }
        box = {};
        return false;
    });
    return box;
}

// The remaining time in a title "H:MM:SS remaining", in seconds; -1 for any other title.
int RemainingOf(const std::string& title) {
    int h = 0, m = 0, s = 0;
    char rest[16] = {};
    if (std::sscanf(title.c_str(), "%d:%2d:%2d %15s", &h, &m, &s, rest) != 4 || std::string(rest) != "remaining")
        return -1;
    return h * 3600 + m * 60 + s;
}

// Every top-level window of a process, in the order the system lists them: where the
// shell's and Windows' own broadcasts reach a program.
std::vector<HWND> AllTopWindowsOf(DWORD pid) {
    struct Q {
        DWORD pid;
        std::vector<HWND> found;
    } q{pid, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* query = reinterpret_cast<Q*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == query->pid) query->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// Once the start has run: its first tick has written the countdown (under Wine there
// always is a connection) into the title.
bool Started(const TProgram& program) {
    HWND app = program.AppWindow();
    return app != nullptr && WaitFor([&] { return RemainingOf(TextOf(app)) >= 0; });
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { StoreQuietSettings(); }
};

TEST_F(ShellTest, SecondStartShowsTheRunningInstanceAndEnds) {
    TProgram first;
    HWND main = first.MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Started(first));
    EXPECT_FALSE(IsWindowVisible(main)) << "the main window starts hidden";

    TProgram second;
    DWORD code = 1;
    ASSERT_TRUE(second.Ended(code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }));
    EXPECT_EQ(CountTopWindows(kMainClass), 1) << "the second start created no window";
    EXPECT_TRUE(first.Running());

    // With the window already visible: it stays, and the second start ends just the same.
    TProgram third;
    ASSERT_TRUE(third.Ended(code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(first.Answers());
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

// A running copy that is busy (here: its thread stopped, as while a long wave file plays)
// shows its window once it is free; the second start does not wait for it.
TEST_F(ShellTest, SecondStartWhileTheRunningCopyIsBusyShowsItsWindowOnceItIsFree) {
    TProgram first;
    HWND main = first.MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(first.Answers());
    ASSERT_NE(SuspendThread(first.MainThread()), static_cast<DWORD>(-1));

    TProgram second;
    DWORD code = 1;
    const bool ended = second.Ended(code, 15000);
    ResumeThread(first.MainThread());
    ASSERT_TRUE(ended) << "the second start waits for the busy copy";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; })) << "the request was lost";
}

// A second start while the first is still starting, at every moment of it: before the first
// has claimed the instance (then the two swap roles), before its windows exist, after. Each
// time one copy is left, the other ended with 0, and the person sees the main window.
TEST_F(ShellTest, ASecondStartDuringTheFirstsStartShowsTheWindowAndLeavesOneCopy) {
    for (DWORD delay = 0; delay < 100; delay += 5) {
        SCOPED_TRACE("the second start " + std::to_string(delay) + " ms after the first");
        StoreQuietSettings();
        TProgram first;
        if (delay != 0) Sleep(delay);  // where in the first's start the second comes
        TProgram second;
        HANDLE both[] = {first.Process(), second.Process()};
        const DWORD which = WaitForMultipleObjects(2, both, FALSE, 20000);
        ASSERT_LT(which, WAIT_OBJECT_0 + 2) << "neither start handed over";
        const TProgram& ended = which == WAIT_OBJECT_0 ? first : second;
        const TProgram& running = which == WAIT_OBJECT_0 ? second : first;
        DWORD code = 1;
        ASSERT_TRUE(ended.Ended(code));
        EXPECT_EQ(code, 0u);
        const HWND main = running.MainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; })) << "the request was lost";
        EXPECT_TRUE(running.Answers());
        EXPECT_EQ(CountTopWindows(kMainClass), 1);
    }
}

TEST_F(ShellTest, ClosingTheMainWindowHidesIt) {
    TProgram program;
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(SendAndWait(tray, kTrayMessage, 100, WM_LBUTTONDOWN));
    EXPECT_FALSE(IsWindowVisible(main)) << "a single click does nothing";
    ASSERT_TRUE(SendAndWait(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));

    ASSERT_TRUE(SendAndWait(main, WM_SYSCOMMAND, SC_CLOSE));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));
    EXPECT_TRUE(program.Answers()) << "the program goes on";

    // And it comes back from the tray.
    ASSERT_TRUE(SendAndWait(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
}

// The shell tells the icon's owner of a click on its notification (NIN_BALLOONUSERCLICK);
// Wine's taskbar tells nothing on a click on its balloon, so the test says it as the shell
// would. A balloon that goes by itself shows nothing.
TEST_F(ShellTest, AClickOnANotificationShowsTheMainWindow) {
    TProgram program;
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Started(program));
    ASSERT_TRUE(SendAndWait(tray, kTrayMessage, 100, NIN_BALLOONTIMEOUT));
    EXPECT_FALSE(IsWindowVisible(main)) << "a balloon gone by itself";
    PostMessageA(tray, kTrayMessage, 100, NIN_BALLOONUSERCLICK);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE && GetForegroundWindow() == main; }));
}

// The time left that a notification's sentence tells after its words, in seconds; -1 for
// another sentence.
int TimeAfter(const std::string& words, const std::string& sentence) {
    int h = 0, m = 0, s = 0, n = 0;
    if (sentence.compare(0, words.size(), words) != 0 ||
        std::sscanf(sentence.c_str() + words.size(), "%d:%2d:%2d%n", &h, &m, &s, &n) != 3 ||
        words.size() + static_cast<size_t>(n) != sentence.size())
        return -1;
    return h * 3600 + m * 60 + s;
}
int EndsIn(const std::string& sentence) { return TimeAfter("Your connection ends in ", sentence); }
// The final warning's says what the warning window says.
int RemainingOnline(const std::string& sentence) { return TimeAfter("Time remaining online: ", sentence); }

// A short connection's notifications on the taskbar: the alert's balloon, then the final
// warning's, each with the time left at its moment (a tick late on a busy machine tells a
// second less), and no other until the warning window has come and gone: one sent again at a
// later tick would show a later time.
TEST_F(ShellTest, AShortConnectionsNotificationsAppearOnTheTaskbar) {
    {
        TSettingsKey key;
        key.Dword("WindowsNotifications", 1);
        key.Dword("OptTime0", 40);  // the length
        key.Dword("OptTime3", 30);  // the alert
        key.Dword("OptTime1", 20);  // the final warning, and its window
        key.Dword("OptTime2", 10);  // the window's dismissal
    }
    TProgram program;
    ASSERT_TRUE(Started(program));
    std::vector<std::string> seen;
    bool warned = false;
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<std::string> now = BalloonShown();
        if (now && (seen.empty() || seen.back() != *now)) seen.push_back(*now);
        const bool open = !TopWindowsOf(program.Pid(), kWarnClass, true).empty();
        warned = warned || open;
        return warned && !open;
    }, 60000)) << "the warning window came and went: " << warned;
    ASSERT_EQ(seen.size(), 2u) << ::testing::PrintToString(seen);
    EXPECT_GT(EndsIn(seen[0]), 20) << seen[0];
    EXPECT_LE(EndsIn(seen[0]), 30) << seen[0];
    EXPECT_GT(RemainingOnline(seen[1]), 10) << seen[1];
    EXPECT_LE(RemainingOnline(seen[1]), 20) << seen[1];
}

// The first child window of a class and, where given, a text.
HWND Child(HWND parent, const char* cls, const char* text = nullptr) {
    return FindWindowExA(parent, nullptr, cls, text);
}

// The main window in sight, each of its pages shown once as the arrow keys on its tabs show
// them (a page's controls are made when it is first shown), and the first page again.
bool ShowsEveryPage(HWND main) {
    HWND tabs = nullptr;
    if (!WaitFor([&] { return IsWindowVisible(main) && (tabs = Child(main, "SysTabControl32")) != nullptr; }))
        return false;
    for (const int key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT})
        PostMessageA(tabs, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    return WaitFor([&] {
        HWND first = Child(main, "Static", "My connection is");
        return Child(main, "Button", "Co&py summary") != nullptr && first != nullptr && IsWindowVisible(first);
    });
}

bool BoxChecked(HWND main, const char* caption) {
    HWND box = Child(main, "Button", caption);
    return box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST_F(ShellTest, ExitFromTheTrayMenuRemovesTheIconAndEnds) {
    TProgram program;
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TrayHasIcon(tray); }));

    ExitByMenu(tray);

    DWORD code = 1;
    ASSERT_TRUE(program.Ended(code));
    EXPECT_EQ(code, 0u);
    // Wine drops the icon with its window anyway: the removal itself is checked in process
    // (ShellFormTest), where the window outlives it.
    EXPECT_FALSE(TrayHasIcon(tray));
}

// A broken settings value is reported in the error box, and the program goes on.
TEST_F(ShellTest, MissingValueAtStartIsReportedAndTheProgramRunsOn) {
    TSettingsKey().Delete("OptTime3");

    TProgram program;
    const TBox box = WaitForBox(program.Pid());
    ASSERT_NE(box.wnd, nullptr) << "no error box";
    EXPECT_EQ(box.caption, "Quorvel");
    EXPECT_EQ(box.text, "Failed to get data for 'OptTime3'");
    PostMessageA(box.wnd, WM_COMMAND, IDOK, 0);

    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box.wnd); }));
    EXPECT_TRUE(WaitFor([&] { return TrayHasIcon(tray); }));
    EXPECT_TRUE(program.Answers());
}

// One value of the wrong type costs only its own entry: the window shows what the user
// stored, and a save keeps it, the bad value repaired.
TEST_F(ShellTest, RejectedValueKeepsItsDefaultAndTheOthersLoad) {
    TSettingsKey().String("OptEnabled0", "1");  // keep-alive and reconnect are stored off

    TProgram program;
    const TBox box = WaitForBox(program.Pid());
    ASSERT_NE(box.wnd, nullptr) << "no error box";
    EXPECT_EQ(box.caption, "Quorvel");
    EXPECT_EQ(box.text, "Invalid data type for 'OptEnabled0'");

    // While the box is open, the window already shows what is in force.
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(ShowsEveryPage(main) && Child(main, "Button", "0:01:00") != nullptr);
    EXPECT_TRUE(BoxChecked(main, "S&tart flashing icon when")) << "the rejected switch keeps its default, on";
    EXPECT_TRUE(BoxChecked(main, "&Pop-up alert at"));
    EXPECT_FALSE(BoxChecked(main, "&Keep connection alive every"));
    EXPECT_FALSE(BoxChecked(main, "&Reconnect if less than"));

    PostMessageA(box.wnd, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.wnd); }));
    ASSERT_TRUE(SendAndWait(Child(main, "Button", "&Save"), BM_CLICK));
    TSettingsKey key;
    EXPECT_EQ(key.ReadDword("OptEnabled0"), 1) << "repaired";
    EXPECT_EQ(key.ReadDword("OptEnabled5"), 0) << "the user's keep-alive setting survives";
    EXPECT_EQ(key.ReadDword("OptEnabled6"), 0);
    EXPECT_EQ(key.ReadDword("OptTime0"), 7200);
}

// Wine always reports a connection: ticks inside the box time it, and closing the box
// does not start it over.
TEST_F(ShellTest, CountdownGoesOnAcrossTheLoadErrorBox) {
    TSettingsKey().Delete("OptTime3");

    TProgram program;
    const TBox box = WaitForBox(program.Pid());
    ASSERT_NE(box.wnd, nullptr) << "no error box";
    HWND app = program.AppWindow();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        const int r = RemainingOf(TextOf(app));
        return r >= 0 && r <= 7198;
    })) << "the countdown runs while the box is open: " << TextOf(app);

    const std::string before = TextOf(app);
    PostMessageA(box.wnd, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.wnd); }));
    ASSERT_TRUE(WaitFor([&] { return TextOf(app) != before; }));
    const std::string after = TextOf(app);
    EXPECT_GE(RemainingOf(after), 0) << after;
    EXPECT_LT(RemainingOf(after), RemainingOf(before)) << before << " went to " << after;
}

// A fault at every tick (keep-alive due at every tick, the fetch never starting) shows one
// box, not one a second; the ticks go on, and Exit still works.
TEST_F(ShellTest, RepeatingFaultShowsOneBoxAndExitStillWorks) {
    {
        TSettingsKey key;
        key.Dword("OptEnabled5", 1);  // this build's fetcher fetches nothing
        key.Dword("OptTime5", 0);
    }
    TProgram program(QUORVEL_FETCH_FAILS_EXE);
    const TBox box = WaitForBox(program.Pid());
    ASSERT_NE(box.wnd, nullptr) << "no error box";
    EXPECT_EQ(box.text, "Cannot open the Internet session (error 12029)");

    // The tick ends at the keep-alive step, before the title; the time on the main window
    // is written before it.
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK);
    std::set<std::string> times;
    EXPECT_TRUE(WaitFor([&] {
        for (HWND c = Child(main, "Static"); c != nullptr; c = FindWindowExA(main, c, "Static", nullptr))
            if (RemainingOf(TextOf(c) + " remaining") >= 0) times.insert(TextOf(c));
        return times.size() >= 3;
    })) << "the ticks stopped";
    EXPECT_EQ(TopWindowsOf(program.Pid(), "#32770", true).size(), 1u);

    ExitByMenu(tray);
    DWORD code = 1;
    ASSERT_TRUE(program.Ended(code));
    EXPECT_EQ(code, 0u);
}

// The shell restarts: every notification icon is gone, and the program adds its own again.
TEST_F(ShellTest, TrayIconComesBackWhenTheShellRestarts) {
    TProgram program;
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TrayHasIcon(tray); }));

    NOTIFYICONDATAA nid{};
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
    nid.hWnd = tray;
    nid.uID = 100;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
    ASSERT_FALSE(TrayHasIcon(tray));

    // As the shell says it: to every top-level window.
    for (HWND w : AllTopWindowsOf(program.Pid())) SendAndWait(w, RegisterWindowMessageA("TaskbarCreated"));
    EXPECT_TRUE(WaitFor([&] { return TrayHasIcon(tray); }));
}

// Minimized, the application takes its windows out of sight; a window that goes meanwhile
// (here the warning window, dismissed by the countdown) does not come back with the restore.
TEST_F(ShellTest, RestoreBringsBackOnlyWindowsStillMeantToBeVisible) {
    // The warning opens at once and is dismissed 15 s later: time for a slow start to
    // minimize it first.
    constexpr int kDismissedAt = 45;
    {
        TSettingsKey key;
        key.Dword("OptTime0", 60);
        key.Dword("OptTime1", 60);
        key.Dword("OptTime2", kDismissedAt);
    }
    TProgram program;
    HWND warn = program.Window(kWarnClass);
    HWND main = program.MainWindow();
    HWND app = program.AppWindow();
    ASSERT_TRUE(warn && main && app);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(warn) != FALSE; })) << "no warning window";

    ASSERT_TRUE(SendAndWait(main, WM_SYSCOMMAND, SC_MINIMIZE));
    EXPECT_TRUE(IsIconic(app));
    EXPECT_FALSE(IsWindowVisible(warn));
    // The title is written after the warning steps of the same tick: while it says more
    // than the dismissal's time, the warning has not been dismissed, so the dismissal
    // comes while the application is minimized.
    ASSERT_GT(RemainingOf(TextOf(app)), kDismissedAt) << "dismissed before the minimize: " << TextOf(app);
    ASSERT_TRUE(WaitFor([&] {
        const int r = RemainingOf(TextOf(app));
        return r >= 0 && r <= kDismissedAt;
    }, 30000)) << TextOf(app);

    ASSERT_TRUE(SendAndWait(app, WM_SYSCOMMAND, SC_RESTORE));
    EXPECT_FALSE(IsIconic(app));
    EXPECT_FALSE(IsWindowVisible(warn)) << "the dismissed warning came back";
    EXPECT_FALSE(IsWindowVisible(main));
}

// "Quorvel.exe /exit" ends a running copy as its tray menu's Exit does, and ends itself
// with exit code 0 whether or not a copy was running; it never becomes the running copy.
TEST_F(ShellTest, ExitCommandEndsTheRunningCopy) {
    for (const char* args : {"/exit", " -EXIT "}) {
        TProgram alone(QUORVEL_EXE, args);
        DWORD code = 1;
        ASSERT_TRUE(alone.Ended(code)) << args << " started a copy of its own";
        EXPECT_EQ(code, 0u);
    }

    TProgram running;
    HWND main = running.MainWindow();
    const HWND tray = running.TrayWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TrayHasIcon(tray); }));
    TProgram exit(QUORVEL_EXE, "/exit");
    DWORD code = 1;
    ASSERT_TRUE(exit.Ended(code));
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(running.Ended(code)) << "the running copy goes on";
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(TrayHasIcon(tray));
}

bool InstanceRunning() {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "Quorvel");
    if (mutex != nullptr) CloseHandle(mutex);
    return mutex != nullptr;
}

// /exit reaches a copy whatever it is doing: its tray menu open, or just started (asked the
// moment it claims the instance, before or after its window exists); ten at once too.
TEST_F(ShellTest, ExitCommandEndsACopyWhateverItIsDoing) {
    const struct {
        const char* what;
        int exits;
        void (*before)(TProgram& running);
    } cases[] = {
        {"its tray menu open", 1,
         [](TProgram& running) {
             HWND main = running.MainWindow();
             const HWND tray = running.TrayWindow();
             ASSERT_NE(main, nullptr);
             PostMessageA(tray, kTrayMessage, 100, WM_RBUTTONDOWN);
             ASSERT_TRUE(WaitFor([] {
                 HWND menu = FindWindowA("#32768", nullptr);
                 return menu != nullptr && IsWindowVisible(menu);
             })) << "the tray menu did not open";
         }},
        {"just started", 1, [](TProgram&) { ASSERT_TRUE(WaitFor(InstanceRunning, 10000, 1)); }},
        {"ten asking at once", 10, [](TProgram& running) { ASSERT_NE(running.MainWindow(), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProgram running;
        c.before(running);
        std::vector<std::unique_ptr<TProgram>> exits;
        for (int i = 0; i < c.exits; ++i) exits.push_back(std::make_unique<TProgram>(QUORVEL_EXE, "/exit"));
        for (const auto& exit : exits) {
            DWORD code = 1;
            ASSERT_TRUE(exit->Ended(code, 20000));
            EXPECT_EQ(code, 0u);
        }
        DWORD code = 1;
        EXPECT_TRUE(running.Ended(code, 0)) << "/exit said yes while the copy runs on";
        EXPECT_FALSE(InstanceRunning());
    }
}

// "/exit" started the moment a copy starts (at its first instant, before it has claimed the
// instance, or just after): it says 0 only once the copy has ended.
TEST_F(ShellTest, ExitCommandRacedAgainstStartsSaysNoneOnlyWhenNoneRuns) {
    for (const DWORD delay : {0u, 0u, 0u, 5u, 20u, 50u, 100u, 300u}) {
        SCOPED_TRACE("/exit " + std::to_string(delay) + " ms after the start");
        TProgram running;
        if (delay != 0) Sleep(delay);  // where in the copy's start the request comes
        TProgram exit(QUORVEL_EXE, "/exit");
        DWORD code = 1;
        ASSERT_TRUE(exit.Ended(code, 30000));
        EXPECT_EQ(code, 0u);
        EXPECT_TRUE(running.Ended(code, 0)) << "/exit said 0 while the copy runs on";
        EXPECT_FALSE(InstanceRunning());
    }
}

// A copy that cannot take the request (stopped here) still runs afterwards: /exit says so,
// on standard error and in its exit code, and the request waits for the copy.
TEST_F(ShellTest, ExitCommandReportsACopyThatDidNotEnd) {
    TProgram running;
    ASSERT_NE(running.MainWindow(), nullptr);
    ASSERT_TRUE(running.Answers());
    ASSERT_NE(SuspendThread(running.MainThread()), static_cast<DWORD>(-1));

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    DWORD code = 0;
    bool ended = false;
    {
        TProgram exit(QUORVEL_EXE, "/exit", write);
        CloseHandle(write);
        ended = exit.Ended(code, 30000);
    }
    std::string said;
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) said.append(buffer, n);
    CloseHandle(read);
    ResumeThread(running.MainThread());

    ASSERT_TRUE(ended);
    EXPECT_NE(code, 0u);
    EXPECT_EQ(said, "Quorvel is still running: it did not end within 15 seconds of being asked to exit.\r\n");
    ASSERT_TRUE(running.Ended(code)) << "the request was lost";
    EXPECT_EQ(code, 0u);
}

// Any program on the desktop can send the main window commands naming its controls, the
// dialog manager's or the tray menu's, from anywhere. None is acted on, before the window
// was ever shown (its controls do not exist yet) or after: the program lives and its
// settings, shown and stored, stay as they were.
// The command ids of the main window's controls as the program makes them from its table:
// read from a copy of its own, shown once and ended.
std::vector<WORD> ControlIds() {
    std::vector<WORD> ids;
    TProgram program;
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    EXPECT_NE(main, nullptr);
    if (main == nullptr) return ids;
    PostMessageA(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(ShowsEveryPage(main) && Child(main, "Button", "0:01:00") != nullptr);
    EnumChildWindows(
        main,
        [](HWND w, LPARAM p) -> BOOL {
            const int id = GetDlgCtrlID(w);
            if (id > 0 && id <= 0xFFFF) reinterpret_cast<std::vector<WORD>*>(p)->push_back(static_cast<WORD>(id));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ids));
    ExitByMenu(tray);
    DWORD code = 1;
    EXPECT_TRUE(program.Ended(code));
    return ids;
}

TEST_F(ShellTest, CommandsFromElsewhereChangeNothing) {
    // Every control's id, and one either side of them all.
    std::vector<WORD> ids = ControlIds();
    ASSERT_FALSE(ids.empty());
    const WORD lowest = *std::min_element(ids.begin(), ids.end());
    const WORD highest = *std::max_element(ids.begin(), ids.end());
    ids.push_back(static_cast<WORD>(lowest - 1));
    ids.push_back(static_cast<WORD>(highest + 1));
    for (const WORD id : {WORD{IDOK}, WORD{IDCANCEL}, WORD{0xE000}, WORD{0xE001}, WORD{0xE002}}) ids.push_back(id);

    TProgram program;
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(program.Answers());
    TSettingsKey key;
    key.Delete("OptTime6");  // a save would write it back
    auto barrage = [&] {
        for (const WORD id : ids)
            for (const WORD code : {WORD{BN_CLICKED}, WORD{EN_CHANGE}})
                for (const LPARAM from : {LPARAM{0}, reinterpret_cast<LPARAM>(main), LPARAM{0x1234}})
                    if (!SendAndWait(main, WM_COMMAND, MAKEWPARAM(id, code), from)) return false;
        return true;
    };
    auto unchanged = [&](bool shown) {
        EXPECT_TRUE(program.Answers());
        EXPECT_EQ(IsWindowVisible(main) != FALSE, shown);
        EXPECT_EQ(key.ReadDword("OptTime6"), -1) << "Save ran";
        EXPECT_TRUE(BoxChecked(main, "S&tart flashing icon when"));
        EXPECT_FALSE(BoxChecked(main, "&Keep connection alive every"));
        EXPECT_NE(Child(main, "Button", "0:01:00"), nullptr);
    };
    ASSERT_TRUE(barrage()) << "the program died before its first show";
    EXPECT_FALSE(IsWindowVisible(main));
    ASSERT_TRUE(SendAndWait(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK));
    ASSERT_TRUE(ShowsEveryPage(main) && Child(main, "Button", "0:01:00") != nullptr);
    unchanged(true);
    ASSERT_TRUE(barrage()) << "the program died after its first show";
    unchanged(true);
}

// The countdown of a connection of two hours that the router has had up since the test's
// time `since` (in ms, GetTickCount), `uptime` seconds before it: the remaining time the
// title says, give or take the tick it was written at.
bool CountsDownFrom(const std::string& title, DWORD since, int uptime) {
    const int r = RemainingOf(title);
    const int expected = 7200 - uptime - static_cast<int>((GetTickCount() - since) / 1000);
    return r >= 0 && r >= expected - 3 && r <= expected + 2;
}

// With the router as the source, the countdown is that of the router's connection: up for
// an hour of two, an hour less the time since is left; a reconnect starts it over. Judged
// against the test's own clock, however long the start and the router's questions take.
// The fake gateway listens on 127.0.0.1, and the router is set by hand: no search is made.
TEST_F(ShellTest, RouterSourceCountsDownTheRoutersConnection) {
    quorvel::test::TFakeGateway gateway;
    DWORD since = GetTickCount();
    gateway.AnswerConnectedSince(3600);
    {
        TSettingsKey key;
        key.Dword("ConnectionSource", 1);
        key.String("RouterLocation", gateway.DescriptionUrl());
    }
    TProgram program;
    HWND app = program.AppWindow();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(WaitFor([&] { return CountsDownFrom(TextOf(app), since, 3600); }, 60000)) << TextOf(app);

    since = GetTickCount();
    gateway.AnswerConnectedSince(0);  // the router's connection began again
    EXPECT_TRUE(WaitFor([&] { return CountsDownFrom(TextOf(app), since, 0); }, 60000)) << TextOf(app);
    EXPECT_GT(gateway.StatusRequests(), 1);
}

// Start, change a time with the dialog, save, exit, start again: the time is kept.
TEST_F(ShellTest, ChangedTimeSurvivesARestart) {
    {
        TProgram program;
        HWND main = program.MainWindow();
        const HWND tray = program.TrayWindow();
        ASSERT_NE(main, nullptr);
        PostMessageA(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK);
        HWND button1 = nullptr;
        ASSERT_TRUE(ShowsEveryPage(main) && (button1 = Child(main, "Button", "0:01:00")) != nullptr);
        ASSERT_TRUE(SendAndWait(button1, BM_CLICK));

        HWND dialog = TopWindowOf(program.Pid(), "QuorvelChgTimeForm");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(IsWindowVisible(dialog));
        const char* parts[] = {"0", "2", "30"};
        HWND field = nullptr;
        for (const char* part : parts) {
            field = FindWindowExA(dialog, field, "Edit", nullptr);
            ASSERT_NE(field, nullptr);
            SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(part));
        }
        ASSERT_TRUE(SendAndWait(Child(dialog, "Button", "&OK"), BM_CLICK));
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_EQ(button1, Child(main, "Button", "0:02:30"));

        ASSERT_TRUE(SendAndWait(Child(main, "Button", "&Save"), BM_CLICK));
        EXPECT_FALSE(IsWindowVisible(main));
        ExitByMenu(tray);
        DWORD code = 1;
        ASSERT_TRUE(program.Ended(code));
        EXPECT_EQ(code, 0u);
    }
    TProgram again;
    HWND main = again.MainWindow();
    const HWND tray = again.TrayWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(tray, kTrayMessage, 100, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(ShowsEveryPage(main) && Child(main, "Button", "0:02:30") != nullptr);
}

// The settings as stored: each value's name, type and bytes.
std::map<std::string, std::string> StoredSettings() {
    std::map<std::string, std::string> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvel", 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[2048];
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        values[name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataSize);
    }
    RegCloseKey(key);
    return values;
}

// The connection history's file: the connection up (under Wine there always is one) goes
// into it as still running at Exit, and at the end of the Windows session. Windows asks
// every top-level window of the program whether it may end, then tells each that it ends,
// in an order nobody states, and may end the process as soon as the first has answered:
// by then the line is written, the settings untouched and the tray icon gone.
TEST_F(ShellTest, TheConnectionUpGoesIntoTheHistoryAtExitAndAtTheEndOfTheSession) {
    char folder[MAX_PATH] = {};
    ASSERT_NE(GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH), 0u);
    const std::string log = std::string(folder) + "\\Quorvel\\history.csv";
    DeleteFileA(log.c_str());
    const auto stillRunning = [&] {
        std::string text;
        HANDLE f = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            char buffer[4096];
            DWORD n = 0;
            while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
            CloseHandle(f);
        }
        int count = 0;
        for (size_t at = 0; (at = text.find(",still running,no,this computer,", at)) != std::string::npos; ++at) ++count;
        return count;
    };
    {
        TProgram program;
        HWND main = program.MainWindow();
        const HWND tray = program.TrayWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(Started(program));
        ExitByMenu(tray);
        DWORD code = 1;
        ASSERT_TRUE(program.Ended(code));
        EXPECT_EQ(stillRunning(), 1);
    }
    const auto settings = StoredSettings();
    ASSERT_FALSE(settings.empty());
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "the windows told last to first" : "the windows told first to last");
        TProgram program;
        HWND main = program.MainWindow();
        const HWND tray = program.TrayWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(Started(program));
        ASSERT_TRUE(TrayHasIcon(tray));
        std::vector<HWND> windows = AllTopWindowsOf(program.Pid());
        if (reversed) std::reverse(windows.begin(), windows.end());
        const int before = stillRunning();
        for (HWND w : windows) ASSERT_TRUE(SendAndWait(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
        EXPECT_EQ(stillRunning(), before) << "written when only asked";
        // After the first of the program's own windows has answered (the system's windows
        // of its thread, Wine's IME window say, are told too, and do nothing), and each after
        // it if the program is still there to hear it.
        bool told = false;
        for (HWND w : windows) {
            const std::string cls = ClassOf(w);
            const bool answered = SendAndWait(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
            if (told || cls.rfind("Quorvel", 0) != 0) continue;
            told = true;
            SCOPED_TRACE("told first: " + cls);
            ASSERT_TRUE(answered);
            EXPECT_EQ(stillRunning(), before + 1) << "written before the answer";
            EXPECT_EQ(StoredSettings(), settings);
            EXPECT_FALSE(TrayHasIcon(tray)) << "the icon stays after the answer";
        }
        ASSERT_TRUE(told) << "no window of the program";
        DWORD code = 1;
        ASSERT_TRUE(program.Ended(code));
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(stillRunning(), before + 1) << "written once";
    }
}

}  // namespace
