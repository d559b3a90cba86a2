#include "monitor/Monitor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fakes.h"

namespace quorvel {
namespace {

using test::TLog;

const TLog kOfflineCalls = {
    "time 0:00:00", "lamp 0000FF", "status Offline", "title Offline",
    "icon 10",      "tip Quorvel - Offline", "tray modify",
};

TLog CountdownCalls(const std::string& text) {
    return {"time " + text, "tip Quorvel - " + text + " remaining", "title " + text + " remaining",
            "tray modify"};
}

// The countdown part of a tick's calls; a connect tick sends the online state before it.
TLog CountdownPart(const TLog& sent) {
    const std::size_t n = sent.size() < 4 ? sent.size() : 4;
    return TLog(sent.end() - static_cast<std::ptrdiff_t>(n), sent.end());
}

// A monitor as the main window runs it: created, put offline, then ticked.
class MonitorTest : public ::testing::Test {
protected:
    MonitorTest() { ticks.Now = 5000; }

    void Start() {
        monitor.GoOffline();
        Log.clear();
    }
    // One tick with the connection as given; returns what it sent.
    TLog TickWith(bool up) {
        Log.clear();
        connection.Up = up;
        monitor.Tick();
        return Log;
    }

    TLog Log;
    test::FakeTicks ticks;
    test::FakeConnection connection;
    test::FakeStatusView view{Log};
    test::FakeTray tray{Log};
    TOptions options = DefaultOptions("C:\\WINDOWS");
    TClock clock{ticks};
    TMonitor monitor{options, clock, connection, view, tray};
};

TEST_F(MonitorTest, GoOfflineSendsTheOfflineStateAndResetsTheFlags) {
    EXPECT_EQ(monitor.IsOnline, 0);
    EXPECT_EQ(monitor.ConnectStart, 0);
    EXPECT_EQ(monitor.LastKeepAlive, 0);
    EXPECT_EQ(monitor.AlertDone, (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(monitor.ShownIconStage, 0);
    EXPECT_EQ(monitor.FlashToggle, 0);

    Start();
    TickWith(true);
    monitor.AlertDone = {1, 1, 1};
    monitor.ShownIconStage = 4;
    monitor.FlashToggle = 0;
    Log.clear();

    monitor.GoOffline();

    EXPECT_EQ(Log, kOfflineCalls);
    EXPECT_EQ(monitor.IsOnline, 0);
    EXPECT_EQ(monitor.ShownIconStage, -1);
    EXPECT_EQ(monitor.FlashToggle, 1);
    EXPECT_EQ(monitor.AlertDone, (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(monitor.ConnectStart, 5);
    EXPECT_EQ(monitor.LastKeepAlive, 5);
}

TEST_F(MonitorTest, ConnectTickStartsTimingAndCountsDownAtOnce) {
    Start();
    TLog expected = {"lamp 008000", "status Online"};
    const TLog countdown = CountdownCalls("2:00:00");
    expected.insert(expected.end(), countdown.begin(), countdown.end());

    EXPECT_EQ(TickWith(true), expected);
    EXPECT_EQ(monitor.IsOnline, 1);
    EXPECT_EQ(monitor.ConnectStart, 5);
    EXPECT_EQ(monitor.LastKeepAlive, 5);
}

TEST_F(MonitorTest, DisconnectTickSendsTheOfflineStateOnceThenOfflineTicksSendNothing) {
    Start();
    EXPECT_EQ(TickWith(false), TLog{});

    TickWith(true);
    ticks.Advance(60000);
    EXPECT_EQ(TickWith(false), kOfflineCalls);
    EXPECT_EQ(monitor.IsOnline, 0);

    ticks.Advance(1000);
    EXPECT_EQ(TickWith(false), TLog{});
}

// Each row is one tick, however long after the previous: the countdown follows the clock,
// not the number of ticks, so a late tick shows the right time at once.
TEST_F(MonitorTest, CountdownFollowsTheClock) {
    struct Case {
        std::uint32_t msAfterConnect;
        const char* text;
    };
    const Case cases[] = {
        {0, "2:00:00"},
        {999, "2:00:00"},
        {1000, "1:59:59"},
        {3600000, "1:00:00"},
        {7199000, "0:00:01"},
        {7200000, "0:00:00"},
        {7201000, "0:00:00"},
        {100000000, "0:00:00"},
    };
    Start();
    const std::uint32_t connectTick = ticks.Now;
    for (const Case& c : cases) {
        ticks.Now = connectTick + c.msAfterConnect;
        EXPECT_EQ(CountdownPart(TickWith(true)), CountdownCalls(c.text))
            << c.msAfterConnect << " ms";
    }
}

TEST_F(MonitorTest, ConnectionAcrossTheTickCountWrapCountsDownOneSecondPerTick) {
    ticks.Now = 0xFFFFFFFFu - 4500;
    Start();
    TickWith(true);
    for (std::int32_t second = 1; second <= 10; ++second) {
        ticks.Advance(1000);
        EXPECT_EQ(TickWith(true), CountdownCalls(DurationText(7200 - second)))
            << "tick count " << ticks.Now;
    }
}

TEST_F(MonitorTest, LengthChangedWhileOnlineTakesEffectAtTheNextTick) {
    Start();
    TickWith(true);
    ticks.Advance(60000);
    options.OptTime[0] = 3600;
    EXPECT_EQ(TickWith(true), CountdownCalls("0:59:00"));
}

// A negative length can come from the registry; the remaining time wraps as 32-bit
// arithmetic does rather than overflowing (UBSan would stop the run).
TEST_F(MonitorTest, RemainingWrapsInsteadOfOverflowing) {
    options.OptTime[0] = INT32_MIN;
    Start();
    EXPECT_EQ(CountdownPart(TickWith(true)), CountdownCalls("0:00:00"));
    ticks.Advance(1000);
    EXPECT_EQ(TickWith(true), CountdownCalls(DurationText(INT32_MAX)));
}

}  // namespace
}  // namespace quorvel
