#include "history/Recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fakes.h"
#include "history/Csv.h"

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
    EXPECT_FALSE(recorder.Write());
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

// A file that refuses its lines (another program holds it): said once, tried again every
// minute, then every line in order; a later refusal is said again.
TEST_F(RecorderTest, AFileThatRefusesItsLinesIsToldOnceAndTriedAgain) {
    recorder.Load();
    file.Refuse = true;
    recorder.Seen({0, true, false, "", ""});
    wall.Now += kHour;
    recorder.Gone(0, false);
    EXPECT_TRUE(recorder.Write()) << "said";
    EXPECT_TRUE(recorder.Failing());
    recorder.Seen({0, true, false, "", ""});
    wall.Now += kHour;
    recorder.Gone(0, false);
    EXPECT_FALSE(recorder.Write()) << "said once";
    file.Refuse = false;
    wall.Now += 30;
    EXPECT_FALSE(recorder.Write());
    EXPECT_EQ(file.Text, "") << "not before a minute has passed";
    wall.Now += 30;
    EXPECT_FALSE(recorder.Write());
    EXPECT_FALSE(recorder.Failing());
    EXPECT_EQ(InFile(), recorder.Records());
    EXPECT_EQ(InFile().size(), 2u);

    file.Refuse = true;
    recorder.Seen({0, true, false, "", ""});
    wall.Now += kHour;
    recorder.Gone(0, false);
    EXPECT_TRUE(recorder.Write()) << "a new refusal, said again";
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

}  // namespace
}  // namespace quorvel
