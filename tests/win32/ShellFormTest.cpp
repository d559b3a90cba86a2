// The main window's shell duties inside one process: the tray icon, the show message of a
// second start, close as hide, the program's end, and the error box text.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "../support/MainWindowFakes.h"
#include "../support/TrayProbe.h"
#include "../support/TestApp.h"
#include "app/Instance.h"
#include "history/Csv.h"
#include "ui/ChgTimeForm.h"
#include "ui/MainForm.h"
#include "ui/WarnForm.h"

namespace quorvel {
namespace {

using test::TestApp;

class ShellFormTest : public test::TMainFormTest {
protected:
    test::FakeTicks& ticks = fakes.ticks;
    test::FakeConnection& connection = fakes.connection;
};

// Start-up makes what the first title needs and no more: the main window's controls come
// with its first show, the two other windows when they are first needed.
TEST_F(ShellFormTest, ControlsAndOtherWindowsAreMadeWhenFirstNeeded) {
    TFormChgTime& chgTime = form->ChgTime();
    TFormWarn& warn = form->Warn();
    EXPECT_EQ(FindWindowExA(form->Handle(), nullptr, nullptr, nullptr), nullptr) << "a control before the first show";
    EXPECT_FALSE(chgTime.HandleAllocated());
    EXPECT_FALSE(warn.HandleAllocated());
    warn.SetTimeText("0:00:42");  // state set before the window exists is there once it does
    form->ShowMain();
    EXPECT_NE(FindWindowExA(form->Handle(), nullptr, "Button", "&Save"), nullptr);
    warn.Show();
    EXPECT_TRUE(IsWindowVisible(warn.Handle()));
    EXPECT_NE(FindWindowExA(warn.Handle(), nullptr, "Static", "0:00:42"), nullptr);
    warn.Hide();
    form->OnClose();
}

// The pointer resting on the icon makes the window ready out of sight, before the click
// that shows it; what changes in between is what the show shows.
TEST_F(ShellFormTest, ThePointerOnTheIconMakesTheWindowReadyOutOfSight) {
    SendMessageA(session->Handle(), kTrayMessage, kTrayId, WM_MOUSEMOVE);
    EXPECT_NE(FindWindowExA(form->Handle(), nullptr, "Button", "&Save"), nullptr) << "nothing made ready";
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(IsWindowVisible(TestApp().Handle())) << "a taskbar button for a window out of sight";
    connection.Up = true;
    ticks.Now = 5000;
    session->Tick();
    SendMessageA(session->Handle(), kTrayMessage, kTrayId, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_NE(FindWindowExA(form->Handle(), nullptr, "Static", "2:00:00"), nullptr) << "the countdown of the show";
    form->OnClose();
}

// After the start the icon is in the notification area, the offline picture shown and the
// starting tip gone; the window is not shown, but it is there for an earlier build's
// requests.
TEST_F(ShellFormTest, AfterTheStartTheIconIsInTheNotificationAreaOffline) {
    EXPECT_TRUE(TrayHasIcon(session->Handle()));
    EXPECT_EQ(session->Tray().TrayIconData().hIcon, session->Tray().Picture(kOfflinePicture));
    EXPECT_STREQ(session->Tray().TrayIconData().szTip, "Quorvel - Offline");
    EXPECT_EQ(TestApp().Title(), "Offline");
    TestApp().ProcessMessages();  // the loop's first round
    EXPECT_TRUE(form->HandleAllocated());
    EXPECT_FALSE(form->Visible());
}

// Wine drops the icon of a window that goes, so each removal is checked while its owner
// still exists: there it fails when the icon is not removed.
TEST_F(ShellFormTest, TheIconGoesWithItsObjectAndAtTheEndOfTheProgram) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    {
        TTrayIcon icon;
        icon.Add(owner, "Quorvel");
        ASSERT_TRUE(TrayHasIcon(owner));
    }
    EXPECT_FALSE(TrayHasIcon(owner)) << "the icon outlived its object";
    DestroyWindow(owner);

    ASSERT_TRUE(TrayHasIcon(session->Handle()));
    session->End();
    EXPECT_FALSE(TrayHasIcon(session->Handle())) << "the icon outlived the program's end";
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop was not told to end";
}

// Every way out ends the program the same way, once: the connection up written into the
// history as still running, the icon gone, the loop told to end. Windows may tell any of
// the program's windows first that its session ends, after asking each of them; a session
// end that was called off ends nothing.
TEST_F(ShellFormTest, EveryWayOutEndsTheProgramOnce) {
    const auto endSession = [](HWND (*window)(TSession&), WPARAM ending) {
        return [window, ending](TSession& s) {
            const bool before = s.Ended();
            EXPECT_NE(SendMessageW(window(s), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0) << "the end was refused";
            EXPECT_EQ(s.Ended(), before) << "ended when only asked";
            SendMessageW(window(s), WM_ENDSESSION, ending, ENDSESSION_LOGOFF);
        };
    };
    const auto sessionWindow = [](TSession& s) { return s.Handle(); };
    const auto appWindow = [](TSession&) { return TestApp().Handle(); };
    const auto mainWindow = [](TSession& s) { return s.Main().Handle(); };
    const auto warnWindow = [](TSession& s) { return s.Main().Warn().Handle(); };
    const struct {
        const char* way;
        std::function<void(TSession&)> leave;
        bool ends;
    } ways[] = {
        {"the tray menu's Exit", [](TSession& s) { s.Main().TrayCommand(kExitCommand); }, true},
        {"the request of /exit", [](TSession& s) { SendMessageW(s.Handle(), RegisterWindowMessageA(kExitMessage), 0, 0); },
         true},
        {"an earlier build's /exit, at the main window",
         [](TSession& s) { SendMessageW(s.Main().Handle(), RegisterWindowMessageA(kExitMessage), 0, 0); }, true},
        {"the session's end told to the session's window", endSession(sessionWindow, TRUE), true},
        {"the session's end told to the application's window", endSession(appWindow, TRUE), true},
        {"the session's end told to the main window", endSession(mainWindow, TRUE), true},
        {"the session's end told to the warning window", endSession(warnWindow, TRUE), true},
        {"the session's end called off", endSession(appWindow, FALSE), false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        session.reset();
        fakes.history.Text.clear();
        session = std::make_unique<TSession>(fakes.Ports());
        form = &session->Main();
        session->Start();
        fakes.connection.Up = true;
        fakes.ticks.Advance(1000);
        session->Tick();
        ASSERT_TRUE(TrayHasIcon(session->Handle()));

        fakes.log.clear();
        w.leave(*session);
        EXPECT_EQ(session->Ended(), w.ends);
        EXPECT_EQ(TrayHasIcon(session->Handle()), !w.ends);
        // A long wave file playing ends with the program, not with the process.
        EXPECT_EQ(std::count(fakes.log.begin(), fakes.log.end(), "sounds stop"), w.ends ? 1 : 0);
        const auto lines = ReadHistory(fakes.history.Text).Records;
        MSG quit;
        EXPECT_EQ(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, w.ends);
        if (!w.ends) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Ended, TConnectionEnd::Running);

        // Once: a second way out, or a tick still due, changes nothing.
        w.leave(*session);
        session->End();
        fakes.ticks.Advance(1000);
        fakes.connection.Up = false;
        session->Tick();
        EXPECT_EQ(ReadHistory(fakes.history.Text).Records.size(), 1u);
        EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "told to end twice";
        fakes.connection.Up = false;
    }
}

TEST_F(ShellFormTest, ConnectedAtStartCountsDownFromTheFirstTick) {
    connection.Up = true;
    ticks.Now = 5000;
    session->Tick();
    EXPECT_STREQ(session->Tray().TrayIconData().szTip, "Quorvel - 2:00:00 remaining");
    EXPECT_EQ(TestApp().Title(), "2:00:00 remaining");
    ticks.Advance(61000);
    session->Tick();
    EXPECT_STREQ(session->Tray().TrayIconData().szTip, "Quorvel - 1:58:59 remaining");
}

// The monitor drives the real warning window and the tray picture.
TEST_F(ShellFormTest, WarningWindowOpensWithALiveCountdownAndCloses) {
    TFormWarn& warn = form->Warn();
    connection.Up = true;
    ticks.Now = 1000;
    session->Tick();  // connect: the dial's first picture
    const HICON emptyDial = session->Tray().TrayIconData().hIcon;
    ticks.Now = 1000 + (7200 - 60) * 1000;
    session->Tick();
    EXPECT_TRUE(warn.Visible());
    EXPECT_EQ(warn.TimeText(), "0:01:00");
    EXPECT_NE(session->Tray().TrayIconData().hIcon, emptyDial);
    ticks.Now += 1000;
    session->Tick();
    EXPECT_EQ(warn.TimeText(), "0:00:59");
    ticks.Now += 59000;
    session->Tick();
    EXPECT_FALSE(warn.Visible());
}

TEST_F(ShellFormTest, ShowMessageAndTrayDoubleClickShowTheWindowAndCloseHidesIt) {
    const UINT showMain = RegisterWindowMessageA(kShowMainMessage);
    SendMessageA(session->Handle(), showMain, 0, 0);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(IsWindowVisible(TestApp().Handle())) << "the taskbar button comes with a visible window";

    SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(IsWindow(form->Handle()));
    EXPECT_FALSE(IsWindowVisible(TestApp().Handle()));

    // A single click does nothing; a double click shows.
    PostMessageA(session->Handle(), kTrayMessage, kTrayId, WM_LBUTTONDOWN);
    TestApp().ProcessMessages();
    EXPECT_FALSE(form->Visible());
    PostMessageA(session->Handle(), kTrayMessage, kTrayId, WM_LBUTTONDBLCLK);
    TestApp().ProcessMessages();
    EXPECT_TRUE(form->Visible());
    form->OnClose();
    EXPECT_FALSE(form->Visible());
}

// A click on a notification shows the window, as the double click does; a balloon that goes
// by itself or is closed shows nothing.
TEST_F(ShellFormTest, AClickOnANotificationShowsTheWindow) {
    const struct {
        LPARAM message;
        bool shows;
    } cases[] = {
        {NIN_BALLOONTIMEOUT, false},
        {NIN_BALLOONHIDE, false},
        {NIN_BALLOONUSERCLICK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        form->OnClose();
        PostMessageA(session->Handle(), kTrayMessage, kTrayId, c.message);
        TestApp().ProcessMessages();
        EXPECT_EQ(form->Visible(), c.shows);
    }
    EXPECT_EQ(GetForegroundWindow(), form->Handle());
    form->OnClose();
}

// A notification goes to the shell in a record of its own, the full wide one, while the
// icon's own record stays in its first form: the balloon alone, the notice's words with the
// time, ten seconds, the program's own icon at the large size, held back in quiet hours.
TEST_F(ShellFormTest, ANotificationIsABalloonRecordOfItsOwn) {
    const struct {
        TNotice notice;
        const char* time;
        const wchar_t* title;
        const wchar_t* text;
    } notices[] = {
        {TNotice::Alert, "0:11:00", L"Connection ending soon", L"Your connection ends in 0:11:00"},
        {TNotice::FinalWarning, "0:01:00", L"Cutoff Warning", L"Time remaining online: 0:01:00"},
        {TNotice::Drop, "26:00:05", L"Connection dropped", L"Your connection dropped after 26:00:05"},
        {TNotice::Welcome, "", L"Quorvel is in the notification area",
         L"The dial counts down your connection. Double-click it to open the window. If Windows hides it under the ^ "
         L"arrow, drag it onto the taskbar."},
        {TNotice::WelcomeKeepOption, "", L"Quorvel is in the notification area",
         L"The dial counts down your connection. Double-click it to open the window. If Windows hides it under the ^ "
         L"arrow, drag it onto the taskbar or tick \"Keep the dial on the taskbar\" under Other Options."},
    };
    for (const auto& n : notices) {
        SCOPED_TRACE(static_cast<int>(n.notice));
        const NOTIFYICONDATAW b = session->Tray().Balloon(n.notice, n.time);
        EXPECT_EQ(b.cbSize, sizeof(NOTIFYICONDATAW));
        EXPECT_EQ(b.hWnd, session->Handle());
        EXPECT_EQ(b.uID, kTrayId);
        EXPECT_EQ(b.uFlags, UINT{NIF_INFO});
        EXPECT_STREQ(b.szInfoTitle, n.title);
        EXPECT_STREQ(b.szInfo, n.text);
        EXPECT_EQ(b.uTimeout, 10000u);
        EXPECT_EQ(b.dwInfoFlags, DWORD{NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME});
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(b.hBalloonIcon, &info)) << "no icon";
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXICON));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    const NOTIFYICONDATAA& own = session->Tray().TrayIconData();
    EXPECT_EQ(own.cbSize, NOTIFYICONDATAA_V1_SIZE);
    EXPECT_EQ(own.uFlags, UINT{NIF_MESSAGE | NIF_ICON | NIF_TIP});
}

// Words outside the code page arrive whole, words too long for the record are cut, and a
// balloon is asked of the shell only while the icon is in the notification area.
TEST(NotifyIconTest, BalloonTextsAndWhenOneIsSent) {
    const NOTIFYICONDATAW b = BalloonRecord(nullptr, 1, std::string(80, 't'), "Qu\xC3\xB6rvel \xCE\xA9", nullptr);
    EXPECT_EQ(std::wstring(b.szInfoTitle), std::wstring(63, L't'));
    EXPECT_STREQ(b.szInfo, L"Qu\u00F6rvel \u03A9");
    EXPECT_EQ(std::wstring(BalloonRecord(nullptr, 1, "", std::string(300, 'x'), nullptr).szInfo), std::wstring(255, L'x'));

    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    TNotifyIcon icon(100, kTrayMessage);
    EXPECT_FALSE(icon.ShowBalloon("Title", "Text", nullptr)) << "before the icon was added";
    icon.Add(owner, nullptr, "Quorvel");
    EXPECT_TRUE(icon.ShowBalloon("Title", "Text", nullptr));
    icon.Delete();
    EXPECT_FALSE(icon.ShowBalloon("Title", "Text", nullptr)) << "after the icon went";
    DestroyWindow(owner);
}

// Minimizing minimizes the application: the window goes, the taskbar button stays, and
// Show from the tray brings the window back.
TEST_F(ShellFormTest, MinimizeKeepsTheTaskbarButtonAndShowRestores) {
    form->ShowMain();
    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(TestApp().Handle()));
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(IsWindowVisible(TestApp().Handle()));
    form->ShowMain();
    EXPECT_FALSE(IsIconic(TestApp().Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    form->OnClose();
}

// A window hidden while the application is minimized stays hidden when it is restored.
TEST_F(ShellFormTest, WindowsHiddenWhileMinimizedStayHiddenOnRestore) {
    const struct {
        const char* way;
        void (*hide)(TFormMain&);
    } ways[] = {
        {"Close", [](TFormMain& f) { f.OnClose(); }},
        {"the tray menu's Hide", [](TFormMain& f) { f.TrayCommand(kHideCommand); }},
        {"Save", [](TFormMain& f) { f.OnSave(); }},
    };
    for (const auto& w : ways) {
        form->ShowMain();
        SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(IsIconic(TestApp().Handle())) << w.way;
        w.hide(*form);
        EXPECT_FALSE(form->Visible()) << w.way;
        SendMessageA(TestApp().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(IsIconic(TestApp().Handle())) << w.way;
        EXPECT_FALSE(IsWindowVisible(form->Handle())) << w.way << " came back";
    }
}

// What other programs send is looked at before it is used.
TEST_F(ShellFormTest, MessagesFromOtherProgramsAreCheckedBeforeUse) {
    RECT before;
    GetClientRect(form->Handle(), &before);
    SendMessageA(form->Handle(), WM_DPICHANGED, 0, 0);  // no DPI, no rectangle
    SendMessageA(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0);  // not the window's DPI
    RECT after;
    GetClientRect(form->Handle(), &after);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);

    HDC dc = GetDC(form->Handle());
    for (const UINT id : {0u, 99u, 100000u, 100u + 2u}) {  // 102 is a control, but not this one's
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = id;
        item.hwndItem = form->Handle();
        item.hDC = dc;
        EXPECT_EQ(SendMessageA(form->Handle(), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item)), FALSE) << id;
    }
    ReleaseDC(form->Handle(), dc);
    EXPECT_EQ(SendMessageA(form->Handle(), WM_DRAWITEM, 0, 0), FALSE);

    EXPECT_EQ(SendMessageA(form->Handle(), WM_NOTIFY, 0, 0), 0);
    NMUPDOWN foreign{};
    foreign.hdr.hwndFrom = form->Handle();  // not one of its controls
    foreign.hdr.code = UDN_DELTAPOS;
    foreign.iDelta = 1;
    EXPECT_EQ(SendMessageA(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&foreign)), 0);
}

// Enter and Escape reach a form through the dialog manager as IDOK and IDCANCEL: they
// press its default and cancel buttons. The same commands, or a control's, from anywhere
// else (another program can send them) do nothing, before the first show and after it.
TEST_F(ShellFormTest, OnlyTheDialogManagerAndTheControlsThemselvesGiveCommands) {
    const struct {
        const char* what;
        WPARAM wParam;
    } foreign[] = {
        {"IDOK", MAKEWPARAM(IDOK, BN_CLICKED)},
        {"IDCANCEL", MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"Save's id", MAKEWPARAM(kControlIdBase + form->IndexOf("SaveButton"), BN_CLICKED)},
        {"a check box's id", MAKEWPARAM(kControlIdBase + form->IndexOf("KeepAliveSwitch"), BN_CLICKED)},
        {"a field's change", MAKEWPARAM(kControlIdBase + form->IndexOf("AlertWaveFile"), EN_CHANGE)},
        {"the tray menu's Show", MAKEWPARAM(kShowCommand, 0)},
    };
    for (const bool shown : {false, true}) {
        if (shown) form->ShowMain();
        for (const auto& f : foreign)
            for (const LPARAM from : {LPARAM{0}, reinterpret_cast<LPARAM>(form->Handle()), LPARAM{12345}}) {
                SendMessageA(form->Handle(), WM_COMMAND, f.wParam, from);
                PostMessageA(form->Handle(), WM_COMMAND, f.wParam, from);
                TestApp().ProcessMessages();
                EXPECT_EQ(form->Visible(), shown) << f.what << (shown ? " after" : " before") << " the first show";
                EXPECT_FALSE(fakes.registry.Get("Software\\Quorvel", "OptEnabled0").has_value()) << f.what << ": Save ran";
            }
    }
    ASSERT_EQ(session->Options().OptEnabled[kKeepAlive], 1);

    auto key = [](WPARAM vk) {
        PostMessageA(GetFocus(), WM_KEYDOWN, vk, 0);
        PostMessageA(GetFocus(), WM_KEYUP, vk, 0);
        TestApp().ProcessMessages();
    };
    SetFocus(form->Control(form->IndexOf("Pages")));
    key(VK_ESCAPE);
    EXPECT_FALSE(form->Visible()) << "Escape did not close";
    EXPECT_FALSE(fakes.registry.Get("Software\\Quorvel", "OptEnabled0").has_value());
    form->ShowMain();
    SetFocus(form->Control(form->IndexOf("Pages")));
    key(VK_RETURN);
    EXPECT_FALSE(form->Visible()) << "Enter did not save";
    EXPECT_TRUE(fakes.registry.Get("Software\\Quorvel", "OptEnabled0").has_value()) << "Save was not pressed";
}

// As in any dialog box: the focused push button is the default one, and with the focus on
// anything else the default button is Save again.
TEST_F(ShellFormTest, DefaultButtonFollowsTheFocus) {
    form->ShowMain();
    HWND save = form->Control(form->IndexOf("SaveButton"));
    HWND close = form->Control(form->IndexOf("CloseButton"));
    auto isDefault = [](HWND b) { return (GetWindowLongPtrA(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; };
    auto tab = [] {
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        PostMessageA(GetFocus(), WM_KEYUP, VK_TAB, 0);
        TestApp().ProcessMessages();
    };
    SetFocus(save);
    TestApp().ProcessMessages();
    tab();
    ASSERT_EQ(GetFocus(), close);
    EXPECT_TRUE(isDefault(close));
    EXPECT_FALSE(isDefault(save));
    tab();
    ASSERT_EQ(GetFocus(), form->Control(form->IndexOf("Pages")));
    EXPECT_TRUE(isDefault(save)) << "Save lost its default border";
    EXPECT_FALSE(isDefault(close));
    form->OnClose();
}

TEST(ErrorBoxTest, FullStopOnlyAfterCharactersSortingAfterIt) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Failed to get data for 'OptTime3'", "Failed to get data for 'OptTime3'"},  // a quote sorts before "."
        {"Access denied", "Access denied."},
        {"Done.", "Done."},
        {"What?", "What?."},       // even after a question mark: it sorts after "."
        {"Item -", "Item -"},      // '-' sorts before '.'
        {"Path /", "Path /."},     // '/' sorts after '.'
        {"", ""},
        {"Caf\xE9", "Caf\xE9."},   // an 8-bit character counts as after '.'
    };
    for (const auto& c : cases) EXPECT_EQ(TApplication::ErrorBoxText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace quorvel
