#include "history/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Fakes.h"
#include "history/Csv.h"
#include "history/Summary.h"

namespace quorvel {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kT = 1797304327;  // 2026-12-15T04:12:07+01:00

// A recorder over a file in memory, on a clock the test moves; 24 hours set as the
// connection length.
class RecorderTest : public ::testing::Test {
protected:
    RecorderTest() {
        wall.Now = kT;
        options.OptTime[kLength] = static_cast<std::int32_t>(kDay);
    }
    std::vector<TConnectionRecord> InFile() const { return ReadHistory(file.Text).Records; }
    TConnectionSeen Router(std::int64_t ago, const std::string& address) const {
        return {ago, true, true, "Box", address};
    }

    test::FakeHistoryFile file;
    test::FakeWallClock wall;
    TOptions options = DefaultOptions("C:\\WINDOWS");
    THistoryRecorder recorder{file, wall, options};
};

// Seen, it is the connection up; gone, a line of the file, written after the tick, its end
// told apart by how long it lasted.
TEST_F(RecorderTest, AConnectionBecomesALineOnceItHasEnded) {
    file.Exists = false;
    recorder.Load();
    recorder.Seen({0, false, false, "", ""});
    wall.Now += kHour;
    EXPECT_EQ(recorder.Write(), THistoryWrite::Written);
    EXPECT_EQ(file.Text, "");
    ASSERT_TRUE(recorder.Running());
    EXPECT_EQ(recorder.Running()->Length(), kHour);

    wall.Now += kDay - kHour;
    recorder.Gone(0, false);  // lasted the set length: a cut
    EXPECT_EQ(file.Text, "") << "nothing written during the tick";
    recorder.Write();
    wall.Now += 10;
    recorder.Seen({0, true, false, "", ""});
    wall.Now += kHour;
    recorder.Gone(5, false);  // an hour less five seconds: dropped early
    recorder.Write();

    const std::vector<TConnectionRecord> lines = InFile();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(IsoTime(lines[0].Start, lines[0].StartOffset), "2026-12-15T04:12:07+01:00");
    EXPECT_EQ(IsoTime(lines[0].End, lines[0].EndOffset), "2026-12-16T04:12:07+01:00");
    EXPECT_FALSE(lines[0].StartKnown);
    EXPECT_EQ(lines[0].Ended, TConnectionEnd::Cut);
    EXPECT_EQ(lines[1].Length(), kHour - 5);
    EXPECT_TRUE(lines[1].StartKnown);
    EXPECT_EQ(lines[1].Ended, TConnectionEnd::Dropped);
    EXPECT_EQ(recorder.Records(), lines);
    EXPECT_FALSE(recorder.Running());
}

// A connection the router timed waits for the next one's address, the address after it;
// without one, it goes two minutes after its end.
TEST_F(RecorderTest, ARouterConnectionWaitsForTheAddressAfterIt) {
    recorder.Load();
    recorder.Seen(Router(100, "203.0.113.7"));
    wall.Now += kDay;
    recorder.Gone(3, true);
    recorder.Write();
    EXPECT_EQ(file.Text, "") << "waits for the address after it";
    wall.Now += 5;
    recorder.Seen(Router(8, "198.51.100.23"));
    recorder.Write();
    ASSERT_EQ(InFile().size(), 1u);
    EXPECT_EQ(InFile()[0].AddressBefore, "203.0.113.7");
    EXPECT_EQ(InFile()[0].AddressAfter, "198.51.100.23");
    EXPECT_EQ(InFile()[0].Ended, TConnectionEnd::RouterReconnect);
    EXPECT_EQ(InFile()[0].TimedBy, TTimedBy::Router);
    EXPECT_EQ(InFile()[0].Router, "Box");
    EXPECT_EQ(InFile()[0].End, kT + kDay - 3);

    // Gone, and no word of the next address.
    wall.Now += kHour;
    recorder.Gone(0, false);
    wall.Now += 119;
    recorder.Write();
    EXPECT_EQ(InFile().size(), 1u);
    wall.Now += 1;
    recorder.Write();
    ASSERT_EQ(InFile().size(), 2u);
    EXPECT_EQ(InFile()[1].AddressBefore, "198.51.100.23");
    EXPECT_EQ(InFile()[1].AddressAfter, "");
}

// A line that waits for the next address takes the start this program saw once the router's
// uptime it was timed by is found to be the router's own: its start not known, its end
// judged again by the shorter length. A line written already stays as it is.
TEST_F(RecorderTest, AWaitingLineTakesTheStartSeenWhenTheUptimeWasTheRouters) {
    recorder.Load();
    recorder.Seen(Router(kDay + 100, "203.0.113.7"));  // up a day and more, by its uptime
    wall.Now += kHour;
    recorder.Gone(0, false);
    recorder.StartNotKnown(kHour);  // seen an hour ago
    wall.Now += 5;
    recorder.Seen(Router(5, "203.0.113.7"));
    recorder.Write();
    ASSERT_EQ(InFile().size(), 1u);
    EXPECT_EQ(InFile()[0].Start, kT);
    EXPECT_FALSE(InFile()[0].StartKnown);
    EXPECT_EQ(InFile()[0].Ended, TConnectionEnd::Dropped) << "an hour, not a day and more";

    recorder.StartNotKnown(kHour);
    recorder.Write();
    EXPECT_EQ(InFile()[0].Start, kT) << "the file is only appended to";
}

// A file that refuses its lines (another program holds it): said once, tried again every
// minute, then every line in order; a later refusal is said again.
TEST_F(RecorderTest, AFileThatRefusesItsLinesIsToldOnceAndTriedAgain) {
    recorder.Load();
    file.Refuse = true;
    recorder.Seen({0, true, false, "", ""});
    wall.Now += kHour;
    recorder.Gone(0, false);
    EXPECT_EQ(recorder.Write(), THistoryWrite::NewlyRefused) << "said";
    EXPECT_TRUE(recorder.Failing());
    recorder.Seen({0, true, false, "", ""});
    wall.Now += kHour;
    recorder.Gone(0, false);
    EXPECT_EQ(recorder.Write(), THistoryWrite::StillRefused) << "said once";
    file.Refuse = false;
    wall.Now += 30;
    EXPECT_EQ(recorder.Write(), THistoryWrite::StillRefused);
    EXPECT_EQ(file.Text, "") << "not before a minute has passed";
    wall.Now += 30;
    EXPECT_EQ(recorder.Write(), THistoryWrite::Written);
    EXPECT_FALSE(recorder.Failing());
    EXPECT_EQ(InFile(), recorder.Records());
    EXPECT_EQ(InFile().size(), 2u);

    file.Refuse = true;
    recorder.Seen({0, true, false, "", ""});
    wall.Now += kHour;
    recorder.Gone(0, false);
    EXPECT_EQ(recorder.Write(), THistoryWrite::NewlyRefused) << "a new refusal, said again";
}

// At the end of the program: the connection up as still running, after the one that
// waited for its address.
TEST_F(RecorderTest, AtTheEndTheConnectionUpIsWrittenAsStillRunning) {
    recorder.Load();
    recorder.Seen(Router(50, "203.0.113.7"));
    wall.Now += kHour;
    recorder.Gone(0, true);
    recorder.Write();
    recorder.Seen(Router(0, ""));
    wall.Now += 600;
    recorder.Stop();
    const std::vector<TConnectionRecord> lines = InFile();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Ended, TConnectionEnd::RouterReconnect);
    EXPECT_EQ(lines[1].Ended, TConnectionEnd::Running);
    EXPECT_EQ(lines[1].Length(), 600);
}

// What the file holds teaches the schedule at start; each cut seen teaches it again; a
// connection of unknown start ended when a cut was due is a cut.
TEST_F(RecorderTest, TheScheduleIsLearnedFromTheFileAndFromEachCut) {
    std::string text = kHistoryFileStart;
    for (int i = 5; i >= 1; --i) {  // daily cuts at 04:12:07, the last a day before kT
        TConnectionRecord r;
        r.End = kT - i * kDay;
        r.Start = r.End - kDay + 3;
        r.StartOffset = r.EndOffset = 3600;
        r.Ended = TConnectionEnd::Cut;
        text += HistoryLine(r);
    }
    file.Text = text;
    recorder.Load();
    ASSERT_TRUE(recorder.Schedule().Learned);
    EXPECT_EQ(recorder.Schedule().Interval, kDay);
    wall.Now = kT - 2 * kHour;
    EXPECT_EQ(recorder.SecondsToNextCut(), 2 * kHour);

    recorder.Seen({0, false, false, "", ""});
    wall.Now = kT + 20;
    recorder.Gone(0, false);  // two hours, unknown start, when a cut was due
    const std::uint64_t before = recorder.Changes();
    recorder.Write();
    EXPECT_GT(recorder.Changes(), before);
    EXPECT_EQ(recorder.Records().back().Ended, TConnectionEnd::Cut);
    EXPECT_EQ(recorder.Schedule().Cuts, 6);
    EXPECT_EQ(recorder.Schedule().LastCut, kT + 20);
}

// A connection longer than any forced cut could come (a router's uptime of five years, taken
// at first sight) is no cut, even where the router reports its reconnect: its line says so,
// and it teaches the schedule nothing.
TEST_F(RecorderTest, AConnectionLongerThanAnyCutIsNoneAndTeachesNothing) {
    recorder.Load();
    for (bool reconnect : {true, false}) {
        recorder.Seen(Router(5 * 366 * kDay, "203.0.113.7"));
        wall.Now += 10;
        recorder.Gone(0, reconnect);
        wall.Now += 5;
        recorder.Seen(Router(5, "198.51.100.23"));
        recorder.Write();
    }
    const std::vector<TConnectionRecord> lines = InFile();
    ASSERT_EQ(lines.size(), 2u);
    for (const TConnectionRecord& line : lines) EXPECT_EQ(line.Ended, TConnectionEnd::Long);
    EXPECT_NE(file.Text.find(",ended,yes,"), std::string::npos) << file.Text;
    EXPECT_EQ(recorder.Schedule().Cuts, 0);
}

// The lines that waited from the last run come in at the start's second step, after the
// first countdown: then they are written (one the file holds already is not), shown among
// the file's in the order of their ends, and learned from.
TEST_F(RecorderTest, TheLinesThatWaitedComeInAfterTheFirstCountdown) {
    const auto cut = [](int daysAgo) {  // daily cuts at 04:12:07
        TConnectionRecord r;
        r.End = kT - daysAgo * kDay;
        r.Start = r.End - kDay + 3;
        r.StartOffset = r.EndOffset = 3600;
        r.Ended = TConnectionEnd::Cut;
        return HistoryLine(r);
    };
    test::FakeHistoryFile pending;
    file.Text = kHistoryFileStart + cut(5) + cut(3);
    pending.Text = cut(4) + cut(3) + cut(2) + cut(1);
    THistoryRecorder r(file, wall, options, &pending);
    r.Load();
    EXPECT_EQ(pending.Reads, 0);
    EXPECT_EQ(r.Records().size(), 2u);
    EXPECT_FALSE(r.Schedule().Learned);

    const std::uint64_t before = r.Changes();
    r.TakePending();
    EXPECT_GT(r.Changes(), before);
    ASSERT_EQ(r.Records().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(r.Records()[i].End, kT - static_cast<std::int64_t>(5 - i) * kDay);
    EXPECT_TRUE(r.Schedule().Learned);
    EXPECT_EQ(r.Schedule().Interval, kDay);
    EXPECT_EQ(file.Text, kHistoryFileStart + cut(5) + cut(3) + cut(4) + cut(2) + cut(1));
    EXPECT_FALSE(pending.Exists);
}

// A cut two days ago, written by the last run into the pending file.
TConnectionRecord LastRunsCut() {
    TConnectionRecord earlier;
    earlier.End = kT - 2 * kDay;
    earlier.Start = earlier.End - kDay;
    earlier.StartOffset = earlier.EndOffset = 3600;
    earlier.Ended = TConnectionEnd::Cut;
    return earlier;
}

// Whenever the last run's lines come in (the session's second step, or a line of this run
// due before it), they go to the file before this run's, and a line of this run that waits
// for the address after it gets that address all the same.
TEST_F(RecorderTest, TheLastRunsLinesGoBeforeThisRunsWheneverTheyComeIn) {
    const TConnectionRecord earlier = LastRunsCut();
    for (const bool secondStepFirst : {true, false}) {
        SCOPED_TRACE(secondStepFirst ? "the second step first" : "this run's line due first");
        test::FakeHistoryFile f, pending;
        pending.Text = HistoryLine(earlier);
        test::FakeWallClock w;
        w.Now = kT;
        THistoryRecorder r(f, w, options, &pending);
        r.Load();
        r.Seen(Router(100, "203.0.113.7"));
        w.Now += kHour;
        r.Gone(0, true);
        if (secondStepFirst) r.TakePending();
        r.Seen(Router(0, "198.51.100.23"));
        r.Write();
        r.TakePending();
        const std::vector<TConnectionRecord> lines = ReadHistory(f.Text).Records;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], earlier);
        EXPECT_EQ(lines[1].AddressBefore, "203.0.113.7");
        EXPECT_EQ(lines[1].AddressAfter, "198.51.100.23");
        EXPECT_EQ(r.Records(), lines);
        EXPECT_FALSE(pending.Exists);
    }
}

// The program ends before its second step: offline, the lines that waited wait on as they
// were; online, they go to the file before the connection up.
TEST_F(RecorderTest, AnEndBeforeTheSecondStepLosesNoLineThatWaited) {
    const TConnectionRecord earlier = LastRunsCut();
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        test::FakeHistoryFile f, pending;
        f.Exists = false;
        pending.Text = HistoryLine(earlier);
        test::FakeWallClock w;
        w.Now = kT;
        THistoryRecorder r(f, w, options, &pending);
        r.Load();
        if (online) r.Seen({0, true, false, "", ""});
        w.Now += kHour;
        r.Stop();
        const std::vector<TConnectionRecord> lines = ReadHistory(f.Text).Records;
        if (online) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], earlier);
            EXPECT_EQ(lines[1].Ended, TConnectionEnd::Running);
            EXPECT_FALSE(pending.Exists);
        } else {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(pending.Text, HistoryLine(earlier));
        }
    }
}

// A router that says its connection has been up for nine years: what the page shows of it
// each time it is drawn (the rows of the days, the words, the summary), its line and the
// schedule learned after it are what a connection of a day gives, and cost the same:
// nothing is counted day by day, nor asked of the time zone for each day, across the nine
// years.
TEST_F(RecorderTest, AConnectionSeenWithAStartNineYearsAgoCostsWhatOneOfADayCosts) {
    struct TAge {
        std::int64_t Seconds;
        const char* Length;
    };
    struct TWork {
        int OffsetCalls = 0;
        std::size_t Bars = 0, SummaryLines = 0;
    };
    const auto work = [&](std::int64_t age) {
        test::FakeHistoryFile f;
        test::FakeWallClock w;
        w.Now = kT;
        TWork done;
        w.Zone = [&](std::int64_t) {
            ++done.OffsetCalls;
            return 3600;
        };
        THistoryRecorder r(f, w, options);
        r.Load();
        r.Seen({age, true, true, "Box", "203.0.113.7"});
        for (int tick = 0; tick < 3; ++tick) {
            ++w.Now;
            const std::optional<TConnectionRecord> running = r.Running();
            const std::vector<TDayBar> bars = DayBars(r.Records(), running, w.Now, w.OffsetAt(w.Now));
            const THistoryWords words = DescribeHistory(r.Records(), running, r.Schedule(), options.OptTime[kLength],
                                                        w.Now, w.OffsetAt(w.Now));
            const std::string summary = HistorySummary(r.Records(), running, words, w.Now, w.OffsetAt(w.Now));
            for (int row = 0; row < kHistoryDays; ++row) DayLabel(row, w.Now, w.OffsetAt(w.Now));
            done.Bars = bars.size();
            done.SummaryLines = static_cast<std::size_t>(std::count(summary.begin(), summary.end(), '\n'));
            EXPECT_EQ(words.Counts.substr(0, 31), "Last 14 days: 1 connection, no ") << words.Counts;
            for (const TDayBar& bar : bars) {
                EXPECT_GE(bar.Row, 0);
                EXPECT_LT(bar.Row, kHistoryDays);
                EXPECT_LE(bar.From, bar.To);
                EXPECT_LE(bar.To, kDay);
            }
        }
        r.Gone(0, true);
        r.Write();
        r.Write();  // the address after it is not coming: written after two minutes
        w.Now += 121;
        r.Write();
        EXPECT_EQ(r.Schedule().Cuts, age > 7 * kDay ? 0 : 1) << "no cut comes after more than a week";
        EXPECT_FALSE(r.SecondsToNextCut());
        const std::vector<TConnectionRecord> lines = ReadHistory(f.Text).Records;
        EXPECT_EQ(lines.size(), 1u);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].Length(), age + 3);
        }
        return done;
    };
    const TWork day = work(kDay + 5), nineYears = work(9 * 365 * kDay + 2 * kDay);
    EXPECT_EQ(nineYears.Bars, std::size_t{kHistoryDays}) << "one bar a day shown, none for the days before";
    EXPECT_EQ(day.Bars, 2u);
    EXPECT_EQ(nineYears.OffsetCalls, day.OffsetCalls);
    EXPECT_EQ(nineYears.SummaryLines, day.SummaryLines);
}

}  // namespace
}  // namespace quorvel
