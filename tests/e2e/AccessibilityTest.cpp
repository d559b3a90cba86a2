// Whole-process: what a screen reader hears of Quorvel.exe from outside, as one hears it:
// the alerts its process raises (hooked out of context, as screen readers hook them), and
// the countdown's name, its window text. The router is a fake gateway on loopback, so that
// one run of the program sees one connection after another.
#include "../support/FakeGateway.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../person/Hands.h"
#include "../support/Program.h"
#include "../support/SettingsKey.h"
#include "../support/WaitFor.h"

namespace {

using namespace quorvel::test;

// The alerts (EVENT_SYSTEM_ALERT) of one process, each delivered by a message to this
// thread: heard while it looks at its messages (Pump), in the order they were raised.
class TAlertsOf {
public:
    struct TAlert {
        HWND Window;
        LONG Object, Child;
        DWORD Time;  // the system's tick count when raised
    };

    explicit TAlertsOf(DWORD pid) {
        heard_.clear();
        hook_ = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &Heard, pid, 0, WINEVENT_OUTOFCONTEXT);
    }
    ~TAlertsOf() { UnhookWinEvent(hook_); }
    TAlertsOf(const TAlertsOf&) = delete;
    TAlertsOf& operator=(const TAlertsOf&) = delete;

    bool Hooked() const { return hook_ != nullptr; }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    const std::vector<TAlert>& Heard() const { return heard_; }
    // Those raised from one tick count up to (not including) another.
    int Between(DWORD from, DWORD to) const {
        int n = 0;
        for (const TAlert& a : heard_) n += a.Time - from < to - from ? 1 : 0;
        return n;
    }

private:
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD time) {
        heard_.push_back({window, object, child, time});
    }
    static inline std::vector<TAlert> heard_;
    HWINEVENTHOOK hook_ = nullptr;
};

// The time in a title "H:MM:SS remaining"; empty for any other title.
std::string TimeOf(const std::string& title) {
    int h = 0, m = 0, s = 0;
    char rest[16] = {};
    if (std::sscanf(title.c_str(), "%d:%2d:%2d %15s", &h, &m, &s, rest) != 4 || std::string(rest) != "remaining")
        return "";
    return title.substr(0, title.find(' '));
}

int Seconds(const std::string& time) {
    int h = 0, m = 0, s = 0;
    return std::sscanf(time.c_str(), "%d:%2d:%2d", &h, &m, &s) == 3 ? h * 3600 + m * 60 + s : -1;
}

// The warning window's countdown: its label whose text is a time.
HWND Countdown(HWND warn) {
    for (HWND w = FindWindowExA(warn, nullptr, "Static", nullptr); w != nullptr; w = FindWindowExA(warn, w, "Static", nullptr))
        if (Seconds(TextOf(w)) >= 0) return w;
    return nullptr;
}

// The warning near the end of a connection, opened three times in one run (each a new
// connection of the router, the window closed by a person's click on OK in between), is one
// alert each time, from the window itself: none at the ticks while it is open. The third
// opening's alert, heard after the second click, shows that every earlier one was heard.
// While it is open its countdown's name is the time the title shows.
TEST(AccessibilityE2ETest, EachOpeningOfTheWarningIsOneAlert) {
    constexpr DWORD kLength = 120;
    StoreQuietSettings();
    TFakeGateway gateway;
    gateway.AnswerConnectedSince(0);
    {
        TSettingsKey key;
        key.Dword("ConnectionSource", 1);
        key.String("RouterLocation", gateway.DescriptionUrl());
        key.Dword("OptTime0", kLength);
        key.Dword("OptTime1", kLength - 2);  // the window opens two seconds into a connection
        key.Dword("OptTime2", 0);            // and goes by itself only at its end
    }
    const DWORD started = GetTickCount();
    TProgram program;
    TAlertsOf alerts(program.Pid());
    ASSERT_TRUE(alerts.Hooked());
    const HWND warn = program.Window(kWarnClass);
    const HWND app = program.AppWindow();
    ASSERT_TRUE(warn && app);

    std::vector<DWORD> clicks;  // when the person clicked OK
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        const DWORD since = clicks.empty() ? started : clicks.back();
        ASSERT_TRUE(WaitFor([&] {
            alerts.Pump();
            return IsWindowVisible(warn) && alerts.Between(since, GetTickCount() + 1) >= 1;
        }, 60000)) << "no warning, or not heard: " << alerts.Heard().size() << " alerts";
        if (opening == 3) break;

        // Open across two ticks, its countdown's name the title's time.
        const int openedAt = Seconds(TimeOf(TextOf(app)));
        HWND countdown = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            alerts.Pump();
            const std::string time = TimeOf(TextOf(app));
            countdown = Countdown(warn);
            return countdown != nullptr && Seconds(time) <= openedAt - 2 && TextOf(countdown) == time;
        })) << TextOf(app) << " and the countdown " << (countdown ? TextOf(countdown) : "missing");

        HWND ok = FindWindowExA(warn, nullptr, "Button", "&OK");
        ASSERT_NE(ok, nullptr);
        RECT r;
        GetWindowRect(ok, &r);
        clicks.push_back(GetTickCount());
        Click(Centre(r));
        ASSERT_TRUE(WaitFor([&] {
            alerts.Pump();
            return !IsWindowVisible(warn);
        })) << "OK did not close it";

        // The next connection: the router says its connection went, then that one is up.
        gateway.AnswerDisconnected();
        ASSERT_TRUE(WaitFor([&] {
            alerts.Pump();
            return TextOf(app) == "Offline";
        }, 30000)) << TextOf(app);
        gateway.AnswerConnectedSince(0);
    }
    for (const TAlertsOf::TAlert& a : alerts.Heard()) {
        EXPECT_EQ(a.Window, warn);
        EXPECT_EQ(a.Object, OBJID_CLIENT);
        EXPECT_EQ(a.Child, CHILDID_SELF);
    }
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(alerts.Between(started, clicks[0]), 1) << "the first opening";
    EXPECT_EQ(alerts.Between(clicks[0], clicks[1]), 1) << "the second opening";
}

}  // namespace
