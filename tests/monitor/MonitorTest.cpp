#include "monitor/Monitor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Fakes.h"
#include "monitor/Random.h"
#include "settings/Durations.h"

namespace quorvel {
namespace {

using test::TLog;

const TLog kOfflineCalls = {
    "time 0:00:00", "lamp 0000FF", "status Offline", "title Offline",
    "icon 10",      "tip Quorvel - Offline", "tray modify",
};

const TLog kConnectionBeeps = {"beep 262 100", "beep 523 200"};
const TLog kDisconnectionBeeps = {"beep 523 100", "beep 262 200"};
const TLog kAlertBeeps = {"beep 523 100", "sleep 100", "beep 523 200"};

TLog CountdownCalls(const std::string& text) {
    return {"time " + text, "tip Quorvel - " + text + " remaining", "title " + text + " remaining",
            "tray modify"};
}

TLog Concat(std::initializer_list<TLog> parts) {
    TLog all;
    for (const TLog& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The calls of a log that start with one of the prefixes, in order.
TLog Only(const TLog& sent, std::initializer_list<std::string> prefixes) {
    TLog kept;
    for (const std::string& call : sent) {
        for (const std::string& prefix : prefixes) {
            if (call.rfind(prefix, 0) == 0) {
                kept.push_back(call);
                break;
            }
        }
    }
    return kept;
}

TLog CountdownPart(const TLog& sent) { return Only(sent, {"time ", "tip ", "title ", "tray "}); }
TLog SoundPart(const TLog& sent) { return Only(sent, {"beep ", "sleep ", "wave "}); }
TLog WarnPart(const TLog& sent) { return Only(sent, {"warn "}); }
TLog IconPart(const TLog& sent) { return Only(sent, {"icon "}); }
TLog FetchPart(const TLog& sent) { return Only(sent, {"fetch "}); }

// A monitor as the main window runs it: created, put offline, then ticked.
class MonitorTest : public ::testing::Test {
protected:
    MonitorTest() { ticks.Now = 5000; }

    void Start() {
        monitor.GoOffline();
        Log.clear();
    }
    // One tick of a monitor with the connection as given; returns what it sent.
    TLog TickOf(TMonitor& m, bool up) {
        Log.clear();
        connection.Up = up;
        m.Tick();
        return Log;
    }
    TLog TickWith(bool up) { return TickOf(monitor, up); }
    // The fixture's fakes, for a second monitor that starts from nothing.
    TMonitorPorts Ports() { return {connection, view, tray, sounds, warn, fetcher, random, router, memory, history, failures}; }
    // The tick that sees the connection come, at the fixture's start time.
    TLog ConnectTick() {
        Start();
        connectMs = ticks.Now;
        return TickWith(true);
    }
    // A tick while connected, whole seconds after the connect tick began.
    TLog TickAt(std::uint32_t seconds) {
        ticks.Now = connectMs + seconds * 1000u;
        return TickWith(true);
    }

    TLog Log;
    test::FakeTicks ticks;
    test::FakeConnection connection;
    test::FakeStatusView view{Log};
    test::FakeTray tray{Log};
    test::FakeSounds sounds{Log};
    test::FakeWarnView warn{Log};
    TOptions options = DefaultOptions("C:\\WINDOWS");
    TClock clock{ticks};
    test::FakeFetcher fetcher{Log};
    test::FakeRandom random;
    test::FakeRouter router;
    test::FakeRouterMemory memory;
    test::FakeHistory history;
    test::FakeFailures failures;
    TMonitor monitor{options, clock, Ports()};
    std::uint32_t connectMs = 0;
};

TEST_F(MonitorTest, GoOfflineSendsTheOfflineStateAndResetsTheFlags) {
    EXPECT_EQ(monitor.State().IsOnline, 0);
    EXPECT_EQ(monitor.State().ConnectStart, 0);
    EXPECT_EQ(monitor.State().LastKeepAlive, 0);
    EXPECT_EQ(monitor.State().AlertDone, (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(monitor.State().ShownIconStage, 0);
    EXPECT_EQ(monitor.State().FlashToggle, 0);

    // The warning shown and dismissed at once, the dial half full.
    options.OptEnabled[kConnectSound] = options.OptEnabled[kAlertSound] = options.OptEnabled[kFlashIcon] = 0;
    options.OptEnabled[kKeepAlive] = 0;
    options.OptEnabled[kWarnWindow] = 1;
    options.OptTime[kWarnTime] = options.OptTime[kDismissTime] = 7200;
    Start();
    TickWith(true);
    ticks.Advance(3600 * 1000);
    TickWith(true);
    ASSERT_EQ(monitor.State().AlertDone, (std::array<std::uint8_t, 3>{1, 1, 0}));
    ASSERT_EQ(monitor.State().ShownIconStage, 4);
    Log.clear();

    monitor.GoOffline();

    EXPECT_EQ(Log, kOfflineCalls);  // no sound, and the warning window is left alone
    EXPECT_EQ(monitor.State().IsOnline, 0);
    EXPECT_EQ(monitor.State().ShownIconStage, -1);
    EXPECT_EQ(monitor.State().AlertDone, (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(monitor.State().ConnectStart, 5);
    EXPECT_EQ(monitor.State().LastKeepAlive, 5);

    // A tick that blanks the flashing icon.
    options.OptEnabled[kFlashIcon] = 1;
    options.OptTime[kFlashTime] = 7201;
    TickWith(true);
    ASSERT_EQ(monitor.State().FlashToggle, 0);
    monitor.GoOffline();
    EXPECT_EQ(monitor.State().FlashToggle, 1);
}

// The countdown first; the connection's sound after it, asked of the sounds' thread, which
// holds nothing up: the keep-alive clock starts at the connect.
TEST_F(MonitorTest, ConnectTickStartsTimingCountsDownAtOnceAndSounds) {
    EXPECT_EQ(ConnectTick(), Concat({{"lamp 008000", "status Online", "time 2:00:00", "icon 1",
                                      "tip Quorvel - 2:00:00 remaining", "title 2:00:00 remaining", "tray modify"},
                                     kConnectionBeeps}));
    EXPECT_EQ(monitor.State().IsOnline, 1);
    EXPECT_EQ(monitor.State().ConnectStart, 5);
    EXPECT_EQ(monitor.State().LastKeepAlive, 5);

    options.OptSounds[kConnectEvent] = 0;
    EXPECT_EQ(SoundPart(ConnectTick()), TLog{"wave C:\\WINDOWS\\Media\\Ding.wav"});
}

TEST_F(MonitorTest, DisconnectTickGoesOfflineHidesTheWarningAndSoundsThenOfflineTicksSendNothing) {
    Start();
    EXPECT_EQ(TickWith(false), TLog{});

    options.OptTime[kLength] = 30;  // the warning window opens in the connect tick
    TickWith(true);
    ASSERT_TRUE(warn.Visible);
    ticks.Advance(5000);
    EXPECT_EQ(TickWith(false), Concat({kOfflineCalls, {"warn hide"}, kDisconnectionBeeps}));
    EXPECT_EQ(monitor.State().IsOnline, 0);
    EXPECT_FALSE(warn.Visible);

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
    options.OptEnabled[kConnectSound] = 0;  // no connection sound: the rows start at the connect tick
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
    ConnectTick();
    for (std::uint32_t second = 1; second <= 10; ++second) {
        EXPECT_EQ(TickAt(second), CountdownCalls(DurationText(7200 - std::int32_t(second))))
            << "tick count " << ticks.Now;
    }
}

TEST_F(MonitorTest, LengthChangedWhileOnlineTakesEffectAtTheNextTick) {
    ConnectTick();
    options.OptTime[kLength] = 3600;
    EXPECT_EQ(TickAt(60), CountdownCalls("0:59:00"));
}

// A negative length can come from the registry; the remaining time wraps as 32-bit
// arithmetic does rather than overflowing (UBSan would stop the run).
TEST_F(MonitorTest, RemainingWrapsInsteadOfOverflowing) {
    options.OptTime[kLength] = INT32_MIN;
    EXPECT_EQ(CountdownPart(ConnectTick()), CountdownCalls("0:00:00"));
    EXPECT_EQ(CountdownPart(TickAt(1)), CountdownCalls(DurationText(INT32_MAX)));
}

// A whole connection with the default settings, ticked once a second.
TEST_F(MonitorTest, DefaultConnectionRaisesEachAlertAtItsTime) {
    constexpr std::uint32_t kDefaultLength = 7200;
    const auto at = [](std::uint32_t remaining) { return kDefaultLength - remaining; };
    std::vector<TLog> sent = {ConnectTick()};
    for (std::uint32_t s = 1; s <= kDefaultLength + 10; ++s) sent.push_back(TickAt(s));

    // The alert sound: once, at 0:11:00.
    for (std::uint32_t s = 1; s < sent.size(); ++s) {
        ASSERT_EQ(SoundPart(sent[s]), s == at(660) ? kAlertBeeps : TLog{}) << "at " << s << " s";
    }

    // The dial fills an eighth at a time until the flashing starts, strictly below 0:05:00.
    std::vector<std::pair<std::uint32_t, TLog>> dial;
    for (std::uint32_t s = 0; s <= at(300); ++s) {
        if (!IconPart(sent[s]).empty()) dial.emplace_back(s, IconPart(sent[s]));
    }
    std::vector<std::pair<std::uint32_t, TLog>> eighths;
    for (std::uint32_t e = 0; e < 8; ++e) {
        eighths.emplace_back(e * 900, TLog{"icon " + std::to_string(e + 1)});
    }
    EXPECT_EQ(dial, eighths);
    // From 0:04:59 blank and dial alternate; the dial is full once the age reaches the length.
    for (std::uint32_t s = at(299); s < sent.size(); ++s) {
        const bool blank = (s - at(299)) % 2 == 0;
        const std::string icon = blank ? "icon 0" : s < kDefaultLength ? "icon 8" : "icon 9";
        ASSERT_EQ(IconPart(sent[s]), TLog{icon}) << "at " << s << " s";
    }

    // The warning window: opened at 0:01:00 with its time in it, its time copied every
    // tick, closed at 0:00:00.
    for (std::uint32_t s = 0; s < sent.size(); ++s) {
        TLog expected;
        if (s >= at(60) && s < kDefaultLength) {
            expected.push_back("warn time " + DurationText(std::int32_t(kDefaultLength - s)));
        }
        if (s == at(60)) expected.push_back("warn show");
        if (s == kDefaultLength) expected.push_back("warn hide");
        ASSERT_EQ(WarnPart(sent[s]), expected) << "at " << s << " s";
    }
    EXPECT_FALSE(warn.Visible);
}

// The alert plays in the connect tick when the length is already below its time, after the
// connection sound.
TEST_F(MonitorTest, AlertAlreadyDueSoundsInTheConnectTick) {
    options.OptTime[kLength] = 600;
    EXPECT_EQ(ConnectTick(), Concat({{"lamp 008000", "status Online", "time 0:10:00", "icon 1",
                                      "tip Quorvel - 0:10:00 remaining", "title 0:10:00 remaining", "tray modify"},
                                     kConnectionBeeps, kAlertBeeps}));
    EXPECT_EQ(SoundPart(TickAt(1)), TLog{});
}

TEST_F(MonitorTest, WarningWindowThresholdsInOddOrders) {
    struct Step {
        std::uint32_t secondsAfterConnect;
        TLog warnCalls;
    };
    struct Case {
        const char* name;
        std::int32_t showAt, dismissAt;
        std::vector<Step> steps;
        bool visibleAfter;
    };
    const Case cases[] = {
        // A late tick past both: shown and hidden again, no time copied.
        {"show and dismiss in one tick", 60, 30,
         {{0, {}}, {7180, {"warn show", "warn hide"}}, {7181, {}}},
         false},
        // The dismiss fires first on a hidden window; the window then opens and stays,
        // its time no longer copied.
        {"dismiss above show", 60, 120,
         {{0, {}}, {7080, {"warn hide"}}, {7081, {}}, {7140, {"warn show"}}, {7141, {}},
          {7201, {}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.OptTime[kWarnTime] = c.showAt;
        options.OptTime[kDismissTime] = c.dismissAt;
        ticks.Now = 5000;
        warn.Visible = false;
        for (const Step& step : c.steps) {
            const TLog sent = step.secondsAfterConnect == 0 ? ConnectTick()
                                                           : TickAt(step.secondsAfterConnect);
            EXPECT_EQ(WarnPart(sent), step.warnCalls) << "at " << step.secondsAfterConnect << " s";
        }
        EXPECT_EQ(warn.Visible, c.visibleAfter);
    }
}

// Each case ticks once a second from the connect; icons[i] is the picture put into the tray
// record at age i s, kNone when the record keeps its icon.
TEST_F(MonitorTest, DialAndFlashing) {
    constexpr int kNone = -1;
    struct Case {
        const char* name;
        std::int32_t length;
        std::uint8_t flashOn;
        std::int32_t flashAt;
        std::vector<int> icons;
    };
    const Case cases[] = {
        // Full dial from the tick the age reaches the length, alternating with blank.
        {"outlives its length, flashing", 8, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 0, 9}},
        // The stage keeps rising past the length, so the full dial is put in again; it stays.
        {"outlives its length, steady", 8, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}},
        {"length under 8 s skips stages", 1, 0, 300, {1, 9, 9}},
        // Blank in the connect tick equals the -1 that GoOffline left: the offline picture
        // stays for that tick.
        {"flashing due in the connect tick", 7200, 1, 7201, {kNone, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.OptTime[kLength] = c.length;
        options.OptEnabled[kFlashIcon] = c.flashOn;
        options.OptTime[kFlashTime] = c.flashAt;
        options.OptEnabled[kWarnWindow] = options.OptEnabled[kAlertSound] = 0;
        ticks.Now = 5000;
        for (std::uint32_t age = 0; age < c.icons.size(); ++age) {
            const TLog sent = age == 0 ? ConnectTick() : TickAt(age);
            const int icon = c.icons[age];
            EXPECT_EQ(IconPart(sent), icon == kNone ? TLog{} : TLog{"icon " + std::to_string(icon)})
                << "at age " << age << " s";
        }
    }
}

// 8 x age passes the int32 range after about 8.5 years of age; the clock gets there by
// wrapping the tick count every other tick. With the longest length the dial reaches its
// first eighth exactly when the product reaches 2^31.
TEST_F(MonitorTest, DialStageProductDoesNotOverflow) {
    options.OptTime[kLength] = INT32_MAX;
    ConnectTick();
    for (std::uint32_t half = 1; half < 125; ++half) {
        ticks.Now = connectMs + half * 0x80000000u;
        ASSERT_EQ(IconPart(TickWith(true)), TLog{}) << half << " half wraps";
    }
    ticks.Now = connectMs + 125 * 0x80000000u;
    EXPECT_EQ(IconPart(TickWith(true)), TLog{"icon 2"});
}

// A connection whose every threshold is reached in the connect tick, then its disconnect,
// with some of the switches off: each switch silences its own event only. The disconnect
// hides the window even when it is switched off, as it may have been opened before.
TEST_F(MonitorTest, EachSwitchSilencesItsOwnEvent) {
    struct Case {
        const char* name;
        std::vector<std::size_t> off;  // OptEnabled entries switched off
        TLog soundCalls, warnCalls;
    };
    const Case cases[] = {
        {"all on", {}, Concat({kConnectionBeeps, kAlertBeeps, kDisconnectionBeeps}),
         {"warn show", "warn hide", "warn hide"}},
        {"window off", {1}, Concat({kConnectionBeeps, kAlertBeeps, kDisconnectionBeeps}),
         {"warn hide"}},
        {"alert sound off", {2}, Concat({kConnectionBeeps, kDisconnectionBeeps}),
         {"warn show", "warn hide", "warn hide"}},
        {"connection sound off", {3}, Concat({kAlertBeeps, kDisconnectionBeeps}),
         {"warn show", "warn hide", "warn hide"}},
        {"disconnection sound off", {4}, Concat({kConnectionBeeps, kAlertBeeps}),
         {"warn show", "warn hide", "warn hide"}},
        {"all off", {1, 2, 3, 4}, {}, {"warn hide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options = DefaultOptions("C:\\WINDOWS");
        options.OptTime[kLength] = 30;
        options.OptTime[kDismissTime] = 30;
        for (const std::size_t i : c.off) options.OptEnabled[i] = 0;
        ticks.Now = 5000;
        const TLog sent = Concat({ConnectTick(), TickAt(1), TickAt(2), TickWith(false)});
        EXPECT_EQ(SoundPart(sent), c.soundCalls);
        EXPECT_EQ(WarnPart(sent), c.warnCalls);
    }
}

// Each event takes its own choice and file; a path goes to the player unchanged, even empty.
TEST_F(MonitorTest, EachEventPlaysItsOwnSoundChoice) {
    options.OptSounds = {0, 1, 0};
    options.OptFilenames = {"", "D:\\unused.wav", "D:\\My Sounds\\chord.WAV"};
    options.OptTime[kLength] = 600;  // the alert is due in the connect tick
    const TLog connect = ConnectTick();
    ticks.Advance(1000);
    const TLog disconnect = TickWith(false);
    EXPECT_EQ(SoundPart(connect), Concat({kConnectionBeeps, {"wave "}}));
    EXPECT_EQ(SoundPart(disconnect), TLog{"wave D:\\My Sounds\\chord.WAV"});
}

// ---- keep-alive and reconnect ----

TEST_F(MonitorTest, AddressesAreTenToNineteenLowercaseLettersBetweenPrefixAndSuffix) {
    TRandom generator;
    generator.Randomize(20261215);
    random.Source = &generator;
    std::array<int, 20> lengths{};
    std::array<int, 26> letters{};
    for (int i = 0; i < 3000; ++i) monitor.KeepAliveNavigate();
    ASSERT_EQ(Log.size(), 3000u);
    for (const std::string& call : Log) {
        const std::string prefix = "fetch http://www.", suffix = ".com";
        ASSERT_EQ(call.rfind(prefix, 0), 0u) << call;
        ASSERT_EQ(call.substr(call.size() - suffix.size()), suffix) << call;
        const std::string name = call.substr(prefix.size(), call.size() - prefix.size() - suffix.size());
        ASSERT_GE(name.size(), 10u) << call;
        ASSERT_LE(name.size(), 19u) << call;
        ++lengths[name.size()];
        for (char c : name) {
            ASSERT_TRUE(c >= 'a' && c <= 'z') << call;
            ++letters[static_cast<std::size_t>(c - 'a')];
        }
    }
    for (std::size_t n = 10; n <= 19; ++n) EXPECT_GT(lengths[n], 0) << "length " << n;
    for (std::size_t c = 0; c < 26; ++c) EXPECT_GT(letters[c], 0) << "letter " << char('a' + c);
}

TEST_F(MonitorTest, KeepAliveWithTheDefaultsEvery540SecondsFromTheConnect) {
    std::vector<std::uint32_t> at;
    if (!FetchPart(ConnectTick()).empty()) at.push_back(0);
    for (std::uint32_t s = 1; s <= 1700; ++s)
        if (!FetchPart(TickAt(s)).empty()) at.push_back(s);
    EXPECT_EQ(at, (std::vector<std::uint32_t>{540, 1080, 1620}));
}

TEST_F(MonitorTest, KeepAliveIntervalZeroFetchesOnEveryTickTheConnectTickIncluded) {
    options.OptTime[kKeepAliveInterval] = 0;
    EXPECT_EQ(FetchPart(ConnectTick()).size(), 1u);
    for (std::uint32_t s = 1; s <= 3; ++s) EXPECT_EQ(FetchPart(TickAt(s)).size(), 1u) << s;
    options.OptEnabled[kKeepAlive] = 0;
    EXPECT_TRUE(FetchPart(TickAt(4)).empty()) << "switched off";
}

TEST_F(MonitorTest, FailedKeepAliveIsDueAgainAtTheNextTick) {
    ConnectTick();
    const std::int32_t last = monitor.State().LastKeepAlive;
    fetcher.Fail = true;
    EXPECT_EQ(CountdownPart(TickAt(540)), CountdownCalls("1:51:00")) << "the tick goes on";
    EXPECT_EQ(monitor.State().LastKeepAlive, last);
    fetcher.Fail = false;
    EXPECT_EQ(FetchPart(TickAt(541)).size(), 1u);
    EXPECT_EQ(monitor.State().LastKeepAlive, last + 541);
}

// A part that fails at every tick is told once, and the countdown, the warning window, the
// tray and the other parts go on; once it has worked again, a new failure is told again.
TEST_F(MonitorTest, AFailingPartIsToldOnceAndTheTickGoesOn) {
    const struct {
        const char* name;
        bool* fail;
        const char* told;
        const char* absent;  // the prefix of what the failing part would have logged
        bool everyTick;      // asked at every tick
    } cases[] = {
        {"fetch", &fetcher.Fail, "fetch: navigation failed", "fetch ", true},
        {"sound", &sounds.Fail, "sound: no sound", "beep ", false},
        {"notification", &tray.Fail, "notification: no notification", "", false},
        {"history", &history.Fail, "history: no history", "", false},
        {"router", &router.Fail, "router: no router", "", true},
    };
    options.OptTime[kLength] = 65;  // the alert due at once, the warning window after 5 s
    options.OptTime[kKeepAliveInterval] = 0;  // a fetch at every tick
    options.WindowsNotifications = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.ConnectionSource = c.fail == &router.Fail ? kTheRouter : kThisComputer;
        failures.Told.clear();
        TMonitor fresh{options, clock, Ports()};
        fresh.GoOffline();
        *c.fail = true;
        const std::uint32_t connect = ticks.Now;
        TLog all;
        for (std::uint32_t s = 0; s <= 6; ++s) {
            ticks.Now = connect + s * 1000;
            const TLog sent = TickOf(fresh, true);
            EXPECT_EQ(CountdownPart(sent), CountdownCalls(DurationText(65 - static_cast<std::int32_t>(s)))) << s;
            all.insert(all.end(), sent.begin(), sent.end());
        }
        EXPECT_EQ(Only(all, {"warn show"}), TLog{"warn show"}) << "the warning window opens";
        EXPECT_EQ(failures.Told, TLog{c.told});
        const std::string other = std::string(c.absent) == "beep " ? "fetch " : "beep ";
        EXPECT_FALSE(Only(all, {other}).empty()) << "the other parts go on";
        if (*c.absent != '\0') {
            EXPECT_TRUE(Only(all, {c.absent}).empty());
        }
        *c.fail = false;
        if (!c.everyTick) continue;
        TickOf(fresh, true);
        *c.fail = true;
        TickOf(fresh, true);
        EXPECT_EQ(failures.Told, (TLog{c.told, c.told})) << "worked again, failed again";
        *c.fail = false;
    }
}

// The reconnect test is strict, counts the time left at the drop, and is its own switch.
TEST_F(MonitorTest, ReconnectOnADropWithLessThanTheThresholdLeft) {
    const struct {
        std::uint32_t dropAfter;  // seconds after the connect
        bool reconnectOn;
        bool keepAliveOn;
        std::size_t navigations;
    } cases[] = {
        {7200 - 10, true, false, 0},   // exactly 10 s left: not less than the threshold
        {7200 - 9, true, false, 1},    // 9 s left
        {7200 + 100, true, false, 1},  // outlived its length
        {7200 - 9, false, true, 0},    // reconnect off, keep-alive on: nothing at the drop
        {7200 + 100, false, false, 0},
        {60, true, false, 0},
    };
    for (const auto& c : cases) {
        options.OptEnabled[kReconnect] = c.reconnectOn;
        options.OptEnabled[kKeepAlive] = c.keepAliveOn;
        options.OptTime[kKeepAliveInterval] = 1000000;  // no keep-alive falls due in these connections
        ConnectTick();
        TickAt(c.dropAfter);
        ticks.Now = connectMs + c.dropAfter * 1000u;
        EXPECT_EQ(FetchPart(TickWith(false)).size(), c.navigations)
            << "drop after " << c.dropAfter << " s, reconnect " << c.reconnectOn;
        ticks.Now += 5000;
    }
}

TEST_F(MonitorTest, DropKeepsLastKeepAliveAndTheNextConnectSetsIt) {
    ConnectTick();
    TickAt(540);
    const std::int32_t last = monitor.State().LastKeepAlive;
    ticks.Now = connectMs + 600000;
    TickWith(false);
    EXPECT_EQ(monitor.State().LastKeepAlive, last);
    ticks.Now = connectMs + 700000;
    options.OptEnabled[kConnectSound] = 0;  // no connection sound: the connect and its keep-alive time agree
    TickWith(true);
    EXPECT_EQ(monitor.State().LastKeepAlive, 705);
}

// ---- the router as the connection source ----

using TState = TRouterStatus::TState;

TEST_F(MonitorTest, RouterUptimeGivesTheConnectionsStart) {
    options.ConnectionSource = kTheRouter;
    const struct {
        std::int64_t uptime;
        std::uint32_t answerAgeMs;
        const char* shown;
    } cases[] = {
        {0, 0, "2:00:00"},        // just up
        {3600, 3000, "0:59:57"},  // up for an hour at an answer three seconds old
        {3600, 0, "1:00:00"},     // up for an hour as the tick starts
        {9000, 0, "0:00:00"},     // up longer than the connection's length
    };
    for (const auto& c : cases) {
        TMonitor fresh{options, clock, Ports()};  // each the first answer it judges
        fresh.GoOffline();
        router.Up(c.uptime, ticks.Now - c.answerAgeMs);
        connection.Up = false;  // the computer's own test has no say
        Log.clear();
        fresh.Tick();
        EXPECT_EQ(CountdownPart(Log), CountdownCalls(c.shown)) << c.uptime << " " << c.answerAgeMs;
        TickOf(fresh, false);  // and the next tick goes on from there
        EXPECT_EQ(fresh.State().IsOnline, 1);
        router.Answer(TState::Disconnected);
        TickOf(fresh, true);
        EXPECT_EQ(fresh.State().IsOnline, 0) << "the router's word: no connection";
    }
}

// The uptime going down between two answers is a reconnect: in one tick the disconnect
// steps, then the connect steps, and the countdown starts over; the sounds of both after.
TEST_F(MonitorTest, UptimeGoingDownIsAReconnect) {
    options.ConnectionSource = kTheRouter;
    Start();
    router.Up(5000, ticks.Now);
    TickWith(true);
    ticks.Advance(4000);
    router.Up(5004, ticks.Now);
    EXPECT_EQ(Only(TickWith(true), {"status ", "beep "}), TLog{}) << "the uptime went on: nothing happened";
    ticks.Advance(5000);
    router.Up(2, ticks.Now);
    const TLog sent = TickWith(true);
    EXPECT_EQ(Only(sent, {"status ", "beep ", "warn hide"}),
              Concat({{"status Offline", "warn hide", "status Online"}, kDisconnectionBeeps, kConnectionBeeps}));
    EXPECT_EQ(Only(sent, {"time 1:"}), TLog{"time 1:59:58"}) << "up for two seconds";
}

// Before its first answer the router changes nothing, either way.
TEST_F(MonitorTest, RouterNotYetAskedChangesNothing) {
    options.ConnectionSource = kTheRouter;
    Start();
    EXPECT_EQ(TickWith(true), TLog{"source Looking for the router..."}) << "no connect on the computer's word";
    options.ConnectionSource = kThisComputer;
    TickWith(true);
    ASSERT_EQ(monitor.State().IsOnline, 1);
    options.ConnectionSource = kTheRouter;  // chosen now, mid-connection
    EXPECT_EQ(Only(TickWith(false), {"status ", "source "}), TLog{"source Looking for the router..."});
    EXPECT_EQ(monitor.State().IsOnline, 1) << "no disconnect either";
}

// No answer: the computer's own test, and the window says so. When the router answers, it
// knows when the connection began: the countdown follows it, without a disconnect.
TEST_F(MonitorTest, NoAnswerFallsBackToTheComputersTestUntilTheRouterAnswers) {
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = 0;
    Start();
    router.Status.Name = "Box";
    router.Status.Detail = "No answer from 192.168.1.1";
    router.Answer(TState::NoAnswer);
    const TLog connect = TickWith(true);
    EXPECT_EQ(Only(connect, {"source ", "router "}),
              (TLog{"source No answer: timed by this computer", "router Box: No answer from 192.168.1.1"}));
    EXPECT_EQ(Only(connect, {"time "}), TLog{"time 2:00:00"});

    ticks.Advance(10000);
    router.Status.Detail = "Connected for 1:00:00";
    router.Up(3600, ticks.Now);
    const TLog answered = TickWith(false);
    EXPECT_EQ(Only(answered, {"status ", "time "}), TLog{"time 1:00:00"});
    EXPECT_EQ(Only(answered, {"source ", "router "}), (TLog{"source Timed by Box", "router Box: Connected for 1:00:00"}));
    EXPECT_EQ(Only(TickWith(false), {"source ", "router "}), TLog{}) << "said once";
}

// What the program saw outranks the router's uptime: a connection never began before the
// router last said it was down, and a router whose uptime reaches back across such a
// disconnect is one whose uptime is its own (the daemon's, the machine's).
TEST_F(MonitorTest, TheRoutersUptimeNeverReachesBackAcrossADisconnectItReported) {
    options.ConnectionSource = kTheRouter;
    const struct {
        const char* name;
        std::int64_t uptimeAfter;  // the uptime the router gives 5 s after it said it was down
        const char* shown;         // then: 7200 s less the time counted
        const char* source;
    } cases[] = {
        // The connection's own uptime: 3 s up, begun after the disconnect.
        {"the connection's uptime", 3, "1:59:57", "source Timed by Box"},
        // The daemon's: it ran on across the disconnect.
        {"the daemon's uptime", 81, "1:59:55", "source Timed from the reconnect seen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        router.Status.Name = "Box";
        router.Up(70, ticks.Now);
        TickWith(false);
        ASSERT_EQ(monitor.State().IsOnline, 1);
        ticks.Advance(1000);
        router.Answer(TState::Disconnected);
        router.Status.AnswerTick = ticks.Now;
        TickWith(false);
        ASSERT_EQ(monitor.State().IsOnline, 0);
        ticks.Advance(5000);
        router.Up(c.uptimeAfter, ticks.Now);
        const TLog back = TickWith(false);
        EXPECT_EQ(Only(back, {"time "}), TLog{std::string("time ") + c.shown});
        EXPECT_EQ(Only(back, {"source "}), TLog{c.source});
    }

    ticks.Advance(1000);
    router.Up(87, ticks.Now);
    EXPECT_EQ(Only(TickWith(false), {"time "}), TLog{"time 1:59:54"}) << "the daemon's uptime still unused";
    EXPECT_EQ(monitor.OwnUptimeRouters(), std::vector<std::string>{"Box"}) << "known by name, as it has no UDN";
    EXPECT_EQ(memory.Kept, std::vector<std::vector<std::string>>{{"Box"}}) << "for the program to keep";
}

// A router up at two answers has reconnected in between when its external address
// changed: the new connection began after the first of them, whatever its uptime says.
TEST_F(MonitorTest, ANewExternalAddressIsAReconnect) {
    const struct {
        const char* name;
        const char* before;
        std::uint32_t gapMs;  // between the two answers, with no answer at all in between
        const char* after;
        std::int64_t uptimeAfter;  // the first answer's was 1000
        const char* shown;         // the countdown after the second answer (of 2:00:00)
        const char* source;
        bool reconnect, marked;
    } cases[] = {
        {"the connection's uptime", "5.5.5.2", 5000, "5.5.5.9", 2, "1:59:58", "Timed by Box", true, false},
        // Its uptime goes on: a new address that has not held yet is no reconnect.
        {"the daemon's uptime", "5.5.5.2", 5000, "5.5.5.9", 1005, "1:43:15", "Timed by Box", false, false},
        {"after a minute unanswered", "5.5.5.2", 60000, "5.5.5.9", 30, "1:59:30", "Timed by Box", true, false},
        {"the same address", "5.5.5.2", 5000, "5.5.5.2", 1005, "1:43:15", "Timed by Box", false, false},
        {"no address told", "", 5000, "", 1005, "1:43:15", "Timed by Box", false, false},
        {"no address before", "0.0.0.0", 5000, "5.5.5.9", 1005, "1:43:15", "Timed by Box", false, false},
    };
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;  // no time taken
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMonitor fresh{options, clock, Ports()};
        const auto tick = [&](bool up) { return TickOf(fresh, up); };
        fresh.GoOffline();
        router.Status.Name = "Box";
        router.Up(1000, ticks.Now, c.before);
        tick(false);
        ASSERT_EQ(fresh.State().IsOnline, 1);
        if (c.gapMs > 5000) {
            router.Answer(TState::NoAnswer);
            tick(true);
        }
        ticks.Advance(c.gapMs);
        router.Up(c.uptimeAfter, ticks.Now, c.after);
        const TLog sent = tick(false);
        EXPECT_EQ(Only(sent, {"status "}), c.reconnect ? (TLog{"status Offline", "status Online"}) : TLog{});
        EXPECT_EQ(Only(sent, {"time 1"}), TLog{std::string("time ") + c.shown});
        EXPECT_EQ(view.Source, c.source);
        EXPECT_EQ(fresh.OwnUptimeRouters().size(), c.marked ? 1u : 0u);
    }
}

// An uptime that goes back to a start before the router's last answer is no reconnect but
// nonsense: once, it is passed over; twice in a row, that router's uptime is not used
// again, and the countdown runs from the router's first answer.
TEST_F(MonitorTest, AnUptimeThatJumpsBackTwiceInARowIsNotUsed) {
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = 0;
    Start();
    router.Status.Name = "Box";
    router.Status.Udn = "uuid:1";
    router.Up(3600, ticks.Now);
    EXPECT_EQ(Only(TickWith(false), {"time "}), TLog{"time 1:00:00"});
    const struct {
        std::int64_t uptime;
        const char* shown;  // 5 s after the answer before
    } steps[] = {{1800, "0:59:55"}, {1805, "1:59:50"}};
    for (const auto& step : steps) {
        ticks.Advance(5000);
        router.Up(step.uptime, ticks.Now);
        const TLog sent = TickWith(false);
        EXPECT_EQ(Only(sent, {"status "}), TLog{}) << step.uptime << ": no reconnect";
        EXPECT_EQ(Only(sent, {"time "}).back(), std::string("time ") + step.shown) << step.uptime;
    }
    EXPECT_EQ(monitor.OwnUptimeRouters(), std::vector<std::string>{"uuid:1"});
    EXPECT_EQ(view.Source, "Timed from Quorvel's start");
}

// A router known to report an uptime of its own whose uptime goes back (its daemon started
// again): a reconnect only where its external address changed or is not told.
TEST_F(MonitorTest, AnOwnUptimeThatGoesBackIsAReconnectOnlyWithANewAddress) {
    const struct {
        const char* before;
        const char* after;
        bool reconnect;
    } cases[] = {
        {"5.5.5.2", "5.5.5.2", false},
        {"5.5.5.2", "5.5.5.9", true},
        {"", "", false},  // nothing to compare, and the router did not say it was down
    };
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;
    memory.Stored = {"uuid:1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " to " + c.after);
        TMonitor fresh{options, clock, Ports()};

        const auto tick = [&] { return TickOf(fresh, connection.Up); };
        fresh.GoOffline();
        router.Status.Udn = "uuid:1";
        router.Up(5000, ticks.Now, c.before);
        tick();
        ASSERT_EQ(fresh.State().IsOnline, 1);
        ticks.Advance(5000);
        router.Up(3, ticks.Now, c.after);
        EXPECT_EQ(Only(tick(), {"status "}), c.reconnect ? (TLog{"status Offline", "status Online"}) : TLog{});
    }
}

// A router known to report an uptime of its own (by its UDN, from an earlier run): started
// in the middle of a connection, the countdown runs from when this program saw it.
TEST_F(MonitorTest, AKnownOwnUptimeRouterIsTimedFromTheProgramsStart) {
    options.ConnectionSource = kTheRouter;
    memory.Stored = {"uuid:1"};
    Start();
    router.Status.Name = "Box";
    router.Status.Udn = "uuid:1";
    router.Up(81, ticks.Now);
    const TLog first = TickWith(false);
    EXPECT_EQ(Only(first, {"time "}), TLog{"time 2:00:00"});
    EXPECT_EQ(Only(first, {"source "}), TLog{"source Timed from Quorvel's start"});
    EXPECT_TRUE(memory.Kept.empty()) << "nothing new";

    router.Status.Udn = "uuid:2";  // another router of the same name: its uptime counts
    ticks.Advance(1000);
    router.Up(82, ticks.Now);
    EXPECT_EQ(Only(TickWith(false), {"time ", "source "}), (TLog{"source Timed by Box", "time 1:58:38"}));
}

// ---- the connection history ----

// Each connection once when it comes (and again when what is known of it changes), and its
// end: the first one was up before the program saw it; after a test that saw none, the
// next one begins when it is seen.
TEST_F(MonitorTest, TheHistoryHearsOfEachConnectionOnceAndOfItsEnd) {
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;
    ConnectTick();
    TickAt(1);
    TickAt(2);
    ticks.Advance(1000);
    TickWith(false);
    TickWith(false);
    TickWith(true);
    TickAt(1);
    EXPECT_EQ(history.Told, (TLog{"seen 0 ago unknown", "gone 0 ago", "seen 0 ago"}));
}

// A router that said it was down and comes back with an uptime reaching back across the
// down: its uptime is its own, so the connection that ended at the down began when this
// program saw it, as far as anyone knows.
TEST_F(MonitorTest, AnUptimeFoundToBeTheRoutersAfterADownIsNotTheEndedConnectionsStart) {
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;
    options.OptEnabled[kReconnect] = 0;
    Start();
    router.Status.Name = "Box";
    router.Up(3000, ticks.Now, "5.5.5.2");
    TickWith(false);
    ticks.Advance(60000);
    router.Status.AnswerTick = ticks.Now;
    router.Answer(TState::Disconnected);
    TickWith(false);
    ticks.Advance(5000);
    router.Up(3065, ticks.Now, "5.5.5.2");  // counted on through the down
    TickWith(false);
    EXPECT_EQ(history.Told, (TLog{"seen 3000 ago router Box at 5.5.5.2", "gone 0 ago",
                                  "ended one seen 65 ago, start unknown", "seen 5 ago router Box at 5.5.5.2"}));
    EXPECT_EQ(memory.Kept.size(), 1u) << "the router is learned";
}

// The router's start, name and address; a reconnect it reports ends the old connection
// when the new one began; while it does not answer, what it told stays.
TEST_F(MonitorTest, TheHistoryHearsWhatTheRouterTellsOfEachConnection) {
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;
    Start();
    router.Status.Name = "Box";
    router.Up(100, ticks.Now, "5.5.5.2");
    TickWith(false);
    ticks.Advance(5000);
    router.Up(105, ticks.Now, "5.5.5.2");
    TickWith(false);
    router.Answer(TState::NoAnswer);
    TickWith(true);
    ticks.Advance(5000);
    router.Status.Name = "Box 2";
    router.Up(110, ticks.Now, "5.5.5.2");
    TickWith(false);
    ticks.Advance(60000);
    router.Up(30, ticks.Now, "5.5.5.9");  // up again for 30 s: it went 30 s ago
    TickWith(false);
    EXPECT_EQ(history.Told, (TLog{"seen 100 ago router Box at 5.5.5.2", "seen 110 ago router Box 2 at 5.5.5.2",
                                  "gone 30 ago reconnect", "seen 30 ago router Box 2 at 5.5.5.9"}));
}

// A connection timed by the router's uptime whose uptime is found, in the middle of it, to
// be the router's own (it jumped back twice in a row): the history takes the start this
// program saw, as not known, and no reconnect is told.
TEST_F(MonitorTest, AnUptimeFoundToBeTheRoutersInTheMiddleOfAConnectionIsNotItsStart) {
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = 0;
    Start();
    router.Status.Name = "Box";
    router.Up(3000, ticks.Now, "5.5.5.2");
    TickWith(false);
    for (std::int64_t uptime : {1500, 1505}) {
        ticks.Advance(5000);
        router.Up(uptime, ticks.Now, "5.5.5.2");
        TickWith(false);
    }
    EXPECT_EQ(history.Told, (TLog{"seen 3000 ago router Box at 5.5.5.2", "seen 10 ago unknown router Box at 5.5.5.2"}));
    EXPECT_EQ(memory.Kept.size(), 1u);
    EXPECT_EQ(monitor.State().IsOnline, 1);
}

// Started in the middle of a connection whose start it cannot know, the countdown runs to
// the next cut of the schedule learned, and the status line says so; a start it then learns
// (the router's) takes over. Without a schedule, or for a connection seen to begin, it runs
// from when it was seen.
TEST_F(MonitorTest, AConnectionOfUnknownStartIsCountedDownToTheNextCutLearned) {
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;
    history.ToNextCut = 3600;
    const TLog first = ConnectTick();
    EXPECT_EQ(Only(first, {"time ", "source "}), (TLog{"source Timed by the schedule of past cuts", "time 1:00:00"}));
    EXPECT_EQ(history.Told, TLog{"seen 0 ago unknown"}) << "what was seen, not what the schedule says";
    EXPECT_EQ(Only(TickAt(1), {"time ", "source "}), TLog{"time 0:59:59"});

    // The router answers, knowing when the connection began.
    options.ConnectionSource = kTheRouter;
    router.Status.Name = "Box";
    router.Up(600, connectMs + 2000);
    EXPECT_EQ(Only(TickAt(2), {"time ", "source "}), (TLog{"source Timed by Box", "time 1:50:00"}));

    // Down, and up again: seen to begin.
    options.ConnectionSource = kThisComputer;
    TickWith(false);
    EXPECT_EQ(view.Source, "");
    EXPECT_EQ(Only(TickWith(true), {"time "}), TLog{"time 2:00:00"});
}

// A cut due beyond the set length says the length is wrong, not when the connection
// began: the countdown runs from when it was seen.
TEST_F(MonitorTest, ACutLearnedBeyondTheSetLengthLeavesTheCountdownAsItWas) {
    options.OptEnabled[kConnectSound] = 0;
    history.ToNextCut = 7201;
    EXPECT_EQ(Only(ConnectTick(), {"time ", "source "}), TLog{"time 2:00:00"});
    EXPECT_EQ(view.Source, "");
}

// A router whose uptime is its own gives no start either: the schedule times it, until a
// reconnect is seen.
TEST_F(MonitorTest, AnOwnUptimeRouterStartedMidConnectionIsTimedByTheSchedule) {
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;
    memory.Stored = {"uuid:1"};
    history.ToNextCut = 1800;
    Start();
    router.Status.Name = "Box";
    router.Status.Udn = "uuid:1";
    router.Up(81, ticks.Now);
    EXPECT_EQ(Only(TickWith(false), {"time ", "source "}),
              (TLog{"source Timed from Quorvel's start", "source Timed by the schedule of past cuts", "time 0:30:00"}));
    ticks.Advance(5000);
    router.Up(86, ticks.Now);
    EXPECT_EQ(Only(TickWith(false), {"time ", "source "}), TLog{"time 0:29:55"}) << "its uptime changes nothing";
    EXPECT_EQ(history.Told, TLog{"seen 0 ago unknown router Box"});
}

// A notice stands in the status line for its time, then what times the countdown again;
// the countdown goes on meanwhile.
TEST_F(MonitorTest, ANoticeStandsInTheStatusLineForAWhile) {
    options.ConnectionSource = kTheRouter;
    options.OptEnabled[kConnectSound] = 0;
    Start();
    router.Status.Name = "Box";
    router.Up(1, ticks.Now);
    TickWith(false);
    Log.clear();
    monitor.Notice("Cannot write the history file", 60);
    EXPECT_EQ(Log, TLog{"source Cannot write the history file"});
    ticks.Advance(59000);
    EXPECT_EQ(Only(TickWith(false), {"source ", "time "}), TLog{"time 1:59:00"});
    ticks.Advance(1000);
    EXPECT_EQ(Only(TickWith(false), {"source ", "time "}), (TLog{"source Timed by Box", "time 1:58:59"}));
}

// The Windows notifications near the end of a connection: each at the first tick that its
// time is reached, with the time left; none twice; one moment gives one notification, the
// final warning's; their own switch, not the alert sound's or the warning window's.
TEST_F(MonitorTest, NotificationsNearTheEndComeOnceEachAtTheirTimes) {
    const struct {
        const char* what;
        std::int32_t length, alert, warn;
        bool on, alertSwitches;
        TLog notices;  // "second: notice time"
    } cases[] = {
        {"alert, then the final warning", 100, 30, 10, true, true, {"70: alert 0:00:30", "90: final warning 0:00:10"}},
        {"the alert sound and the warning window off", 100, 30, 10, true, false,
         {"70: alert 0:00:30", "90: final warning 0:00:10"}},
        {"both at one moment", 100, 10, 10, true, true, {"90: final warning 0:00:10"}},
        {"both due at the connect tick", 5, 30, 10, true, true, {"0: final warning 0:00:05"}},
        {"the final warning first", 100, 10, 30, true, true, {"70: final warning 0:00:30", "90: alert 0:00:10"}},
        {"switched off", 100, 30, 10, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.OptTime[kLength] = c.length;
        options.OptTime[kAlertTime] = c.alert;
        options.OptTime[kWarnTime] = c.warn;
        options.WindowsNotifications = c.on ? 1 : 0;
        options.OptEnabled[kAlertSound] = options.OptEnabled[kWarnWindow] = c.alertSwitches ? 1 : 0;
        TLog seen;
        for (std::uint32_t s = 0; s <= 110; ++s) {
            tray.Notices.clear();
            if (s == 0) ConnectTick(); else TickAt(s);
            for (const std::string& notice : tray.Notices) seen.push_back(std::to_string(s) + ": " + notice);
        }
        EXPECT_EQ(seen, c.notices);
    }
}

// A drop of a connection that was up is told with the connection's age; the offline state of
// the start is no drop. The next connection has its notifications again.
TEST_F(MonitorTest, ANotificationWhenAConnectionThatWasUpDrops) {
    options.OptTime[kLength] = 100;
    options.OptTime[kAlertTime] = 30;
    options.OptTime[kWarnTime] = 10;
    Start();
    TickWith(false);
    TickWith(false);
    EXPECT_EQ(tray.Notices, TLog{}) << "offline from the start";

    ConnectTick();
    for (std::uint32_t s = 1; s < 105; ++s) TickAt(s);
    ticks.Now = connectMs + 105500;
    TickWith(false);
    TickWith(false);
    EXPECT_EQ(tray.Notices, (TLog{"alert 0:00:30", "final warning 0:00:10", "drop 0:01:45"}));

    // Up again, without the start's reset: the drop cleared the flags.
    tray.Notices.clear();
    connectMs = ticks.Now;
    TickWith(true);
    TickAt(70);
    TickAt(90);
    EXPECT_EQ(tray.Notices, (TLog{"alert 0:00:30", "final warning 0:00:10"}));

    tray.Notices.clear();
    options.WindowsNotifications = 0;
    ticks.Now = connectMs + 95000;
    TickWith(false);
    EXPECT_EQ(monitor.State().IsOnline, 0);
    EXPECT_EQ(tray.Notices, TLog{}) << "switched off";
}

// A reconnect that the router saw between two answers is a drop too: the ended connection's
// age, up to the new one's start.
TEST_F(MonitorTest, AReconnectTheRouterSawIsNotifiedAsADrop) {
    options.ConnectionSource = kTheRouter;
    Start();
    router.Up(5000, ticks.Now);
    TickWith(true);
    ticks.Advance(4000);
    router.Up(2, ticks.Now);
    TickWith(true);
    EXPECT_EQ(tray.Notices, TLog{"drop 1:23:22"});
}

// A connection that keeps dropping: the third drop within ten minutes says so, with the
// count, and no drop after it is notified until a connection has held for ten minutes. The
// history is told of every connection.
TEST_F(MonitorTest, AConnectionThatKeepsDroppingIsNotifiedOnce) {
    options.WindowsNotifications = 1;
    options.OptEnabled[kConnectSound] = options.OptEnabled[kDisconnectSound] = 0;
    Start();
    for (int flap = 0; flap < 18; ++flap) {  // three minutes: up 5 s, down 5 s
        TickWith(true);
        ticks.Advance(5000);
        TickWith(false);
        ticks.Advance(5000);
    }
    EXPECT_EQ(tray.Notices, (TLog{"drop 0:00:05", "drop 0:00:05", "keeps dropping 3"}));
    EXPECT_EQ(Only(history.Told, {"gone "}).size(), 18u) << "a line for each connection";

    tray.Notices.clear();
    TickWith(true);
    ticks.Advance(9 * 60 * 1000);
    TickWith(true);
    ticks.Advance(1000);
    TickWith(false);
    EXPECT_EQ(tray.Notices, TLog{}) << "held nine minutes only";
    TickWith(true);
    ticks.Advance(10 * 60 * 1000);
    TickWith(true);
    ticks.Advance(1000);
    TickWith(false);
    EXPECT_EQ(tray.Notices, TLog{"drop 0:10:01"}) << "after one that held ten minutes";
}

}  // namespace
}  // namespace quorvel
