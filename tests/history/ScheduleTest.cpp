/*
 * Checks what LearnSchedule takes from tables of made-up histories, how ClassifyEnd judges the end
 * of a connection against a schedule, and which next cut and likely start NextCut and LikelyStart
 * give. Times are written as local text, which Local and Utc turn into UTC seconds, with offsets
 * from Zone instead of the machine's own time zone. THistory chains records one after the other;
 * its Records go into LearnSchedule, and the schedules learned are in turn the input for judging
 * ends and predicting cuts. Rows carry a name into the failure message, since the loops go on
 * after a failed check.
 */
#include "history/Schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "history/Csv.h"

namespace quorvel {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
using enum TConnectionEnd;

// EXPECT_TRUE and not ASSERT_TRUE, because an ASSERT returns without a value and so needs a void
// function. After a text that does not parse, the caller goes on with whatever utc holds.
std::int64_t Utc(const std::string& iso) {
    std::int64_t utc = 0;
    std::int32_t offset = 0;
    EXPECT_TRUE(ParseIsoTime(iso, utc, offset)) << iso;
    return utc;
}

// Central European time: +01:00, and +02:00 from the last Sunday of March to the last of
// October, 01:00 UTC each.
std::int32_t Zone(std::int64_t utc) {
    // Built at the first call, which comes before main: kFirst below is initialised through Local.
    // The table covers the summers of 2026 and 2027; a summer day of another year gets +01:00.
    static const std::int64_t summers[][2] = {
        {Utc("2026-03-29T01:00:00Z"), Utc("2026-10-25T01:00:00Z")},
        {Utc("2027-03-28T01:00:00Z"), Utc("2027-10-31T01:00:00Z")},
    };
    // The start belongs to the summer and the end no longer does: 2027-03-28T01:00:00Z gives 7200,
    // 2027-10-31T01:00:00Z gives 3600.
    for (const auto& summer : summers)
        if (utc >= summer[0] && utc < summer[1]) return 7200;
    return 3600;
}

// A local time of the zone ("2027-03-20T04:12:00") as UTC.
std::int64_t Local(const std::string& text) {
    // The text is read as winter time first, and that stands if the instant falls in winter.
    // 2027-03-28T04:12:00 read at +01:00 is 03:12 UTC, past the change at 01:00, so it is read
    // again at +02:00 and becomes 02:12 UTC. In the October hour that comes twice, the winter
    // reading wins.
    const std::int64_t winter = Utc(text + "+01:00");
    return Zone(winter) == 3600 ? winter : Utc(text + "+02:00");
}

std::string LocalText(std::int64_t utc) { return IsoTime(utc, Zone(utc)); }

// 15127 gives "04:12:07". Hours are not wrapped at 24, and the casts make the arguments fit %lld
// whatever type std::int64_t is.
std::string Clock(std::int64_t seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// Connections one after the other, each from three seconds after the one before it ended
// (the reconnect) to its end; the first began a day before its end.
class THistory {
public:
    // Ends must be passed in rising order, at least three seconds apart, or a record would end
    // before it starts. Returning the object lets calls be chained on a temporary, whose Records
    // the tables copy before it is gone.
    THistory& Then(std::int64_t end, TConnectionEnd how = Cut) {
        TConnectionRecord r;
        r.Start = Records.empty() ? end - kDay : Records.back().End + 3;
        r.End = end;
        // Start and end take the offset of their own instant, so a connection that spans a clock
        // change carries two different ones.
        r.StartOffset = Zone(r.Start);
        r.EndOffset = Zone(r.End);
        r.Ended = how;
        Records.push_back(r);
        return *this;
    }
    // n cuts, the first at `first`, `interval` apart; skip(i) leaves out the i-th (the PC
    // asleep or off over it), jitter(i) moves it.
    THistory& Cuts(std::int64_t first, int n, std::int64_t interval, std::function<bool(int)> skip = nullptr,
                   std::function<std::int64_t(int)> jitter = nullptr, TConnectionEnd how = Cut) {
        for (int i = 0; i < n; ++i) {
            // A cut left out leaves no record, so the next connection starts after the last cut
            // kept and runs longer: without cut 3, the one that ends at cut 4 lasts two intervals
            // less three seconds.
            if (skip && skip(i)) continue;
            // Counted from `first`, not from the cut before, so jitter(i) moves that one cut and
            // does not add up over the later ones.
            Then(first + i * interval + (jitter ? jitter(i) : 0), how);
        }
        return *this;
    }
    std::vector<TConnectionRecord> Records;
};

// The defaults are what a history without cuts must give. Fields that a row leaves out are still
// compared, as zero or false; TimeOfDay is looked at when the schedule is daily.
struct TExpected {
    int Cuts = 0;
    bool Learned = false;
    std::int64_t Interval = 0, Spread = 0;
    bool Wide = false;
    int Regular = 0, Irregular = 0;
    std::int64_t ReconnectGap = 0;
    bool Daily = false;
    std::string TimeOfDay;  // HH:MM:SS ± seconds, when daily
};

struct TCase {
    const char* Name;
    std::vector<TConnectionRecord> History;
    TExpected Expected;
};

// A provider that cuts 24 hours after each connection began; the reconnect takes three
// seconds, so the cut comes 3 s later every day.
const std::int64_t kFirst = Local("2026-12-01T04:12:07");
const std::int64_t kSession = kDay + 3;

// Days 1, 4, 7, 10 and 13 get two drops, nine and four hours before their cut. The connection cut
// on such a day lasted just under four hours, yet the row expects the same schedule as the regular
// history: intervals have to run from cut to cut, not follow the lengths of connections.
std::vector<TConnectionRecord> WithDrops() {
    THistory h;
    for (int i = 0; i < 14; ++i) {
        const std::int64_t cut = kFirst + i * kSession;
        if (i % 3 == 1) h.Then(cut - 9 * kHour, Dropped).Then(cut - 4 * kHour, Dropped);
        h.Then(cut);
    }
    // Still up, five hours before the next cut is due; it must not be counted as a fifteenth cut.
    h.Then(kFirst + 14 * kSession - 5 * kHour, Running);
    return h.Records;
}

std::vector<TConnectionRecord> Torn() {
    std::string file = kHistoryFileStart;
    // A named object, because the loop below holds a reference into its Records; a temporary could
    // be destroyed before the first line is read.
    THistory h;
    for (const TConnectionRecord& r : h.Cuts(kFirst, 14, kSession).Records) file += HistoryLine(r);
    // Were it read, this would be a fifteenth cut, five hours off the schedule. Broken off after
    // 60 characters and without its line end, it has to be left out, so the row expects the 14
    // cuts of the regular history.
    TConnectionRecord torn = THistory().Then(kFirst + 14 * kSession + 5 * kHour).Records[0];
    file += HistoryLine(torn).substr(0, 60);
    const THistoryRead read = ReadHistory(file);
    EXPECT_TRUE(read.Torn);
    return read.Records;
}

// The regular row by hand: 14 cuts from 04:12:07 to 04:12:46, three seconds apart. The middle two
// are at :25 and :28, which gives 04:12:27 after rounding, and the farthest, :07, is 20 seconds
// away. Two cuts give an interval but leave Learned false; three set it.
std::vector<TCase> Cases() {
    const std::int64_t midnight = Local("2026-12-01T00:00:00");
    // Seconds by which the cuts of the wide spread miss 04:12:00. The gaps differ from a day by
    // 300, -600, 700, -600, 300, -450 and 400. The 700 is the irregular one; the middle of the
    // other six is (-450 + 300) / 2 = -75, and -600 lies 525 from it. The times of day have their
    // middle at 25, with -350 and 400 both 375 away.
    const std::int64_t jitters[] = {0, 300, -300, 400, -200, 100, -350, 50};
    // Gaps of whole multiples count as regular, so sleeping over three cuts still leaves ten
    // regular gaps among eleven cuts. In the last row the 60 cuts that count are 20 at 04:12 and
    // 40 at 05:30: 58 gaps of a day and one of 25 hours 18 minutes.
    return {
        {"no connections", {}, {}},
        {"drops only",
         THistory().Then(kFirst, Dropped).Then(kFirst + 5 * kHour, Dropped).Then(kFirst + 9 * kHour, Running).Records,
         {}},
        {"one cut", THistory().Then(kFirst, Dropped).Then(kFirst + 7 * kHour).Records,
         {.Cuts = 1, .TimeOfDay = ""}},
        {"two cuts", THistory().Cuts(kFirst, 2, kSession).Records,
         {.Cuts = 2, .Interval = kSession, .Regular = 1, .ReconnectGap = 3, .TimeOfDay = ""}},
        {"three cuts", THistory().Cuts(kFirst, 3, kSession).Records,
         {.Cuts = 3, .Learned = true, .Interval = kSession, .Regular = 2, .ReconnectGap = 3, .Daily = true,
          .TimeOfDay = "04:12:10 3"}},
        {"regular", THistory().Cuts(kFirst, 14, kSession).Records,
         {.Cuts = 14, .Learned = true, .Interval = kSession, .Regular = 13, .ReconnectGap = 3, .Daily = true,
          .TimeOfDay = "04:12:27 20"}},
        {"regular with drops between", WithDrops(),
         {.Cuts = 14, .Learned = true, .Interval = kSession, .Regular = 13, .ReconnectGap = 3, .Daily = true,
          .TimeOfDay = "04:12:27 20"}},
        {"reconnects the router reported", THistory().Cuts(kFirst, 14, kSession, nullptr, nullptr, RouterReconnect).Records,
         {.Cuts = 14, .Learned = true, .Interval = kSession, .Regular = 13, .ReconnectGap = 3, .Daily = true,
          .TimeOfDay = "04:12:27 20"}},
        {"torn file", Torn(),
         {.Cuts = 14, .Learned = true, .Interval = kSession, .Regular = 13, .ReconnectGap = 3, .Daily = true,
          .TimeOfDay = "04:12:27 20"}},
        // A router that reconnects at 04:12 every night, over the change to summer time: one
        // gap of 23 hours, and the same time of day on either side.
        {"daylight saving", THistory().Cuts(Local("2027-03-20T04:12:00"), 8, kDay).Cuts(Local("2027-03-28T04:12:00"), 7, kDay).Records,
         {.Cuts = 15, .Learned = true, .Interval = kDay, .Regular = 13, .Irregular = 1, .ReconnectGap = 3,
          .Daily = true, .TimeOfDay = "04:12:00 0"}},
        // Asleep over cut 3, off over cuts 7 and 8: gaps of two and three intervals.
        {"asleep over cuts", THistory().Cuts(kFirst, 14, kSession, [](int i) { return i == 3 || i == 7 || i == 8; }).Records,
         {.Cuts = 11, .Learned = true, .Interval = kSession, .Regular = 10, .Irregular = 0, .ReconnectGap = 3,
          .Daily = true, .TimeOfDay = "04:12:25 21"}},
        // The same, and the router's reconnect reported only when the PC woke, at noon: two
        // gaps that fit nothing.
        {"asleep, and the reconnect seen on waking",
         THistory().Cuts(kFirst, 4, kSession).Then(kFirst + 4 * kSession + 8 * kHour, RouterReconnect)
             .Cuts(kFirst + 5 * kSession, 9, kSession).Records,
         {.Cuts = 14, .Learned = true, .Interval = kSession, .Regular = 11, .Irregular = 2, .ReconnectGap = 3,
          .Daily = true, .TimeOfDay = "04:12:28 21"}},
        {"irregular",
         THistory().Then(midnight).Then(midnight + 5 * kHour).Then(midnight + 24 * kHour).Then(midnight + 55 * kHour)
             .Then(midnight + 66 * kHour).Then(midnight + 93 * kHour).Records,
         {.Cuts = 6, .Interval = 5 * kHour, .Regular = 1, .Irregular = 4, .ReconnectGap = 3, .TimeOfDay = ""}},
        {"a wide spread",
         THistory().Cuts(Local("2026-12-01T04:12:00"), 8, kDay, nullptr, [&](int i) { return jitters[i]; }).Records,
         {.Cuts = 8, .Learned = true, .Interval = kDay - 75, .Spread = 525, .Wide = true, .Regular = 6,
          .Irregular = 1, .ReconnectGap = 3, .Daily = true, .TimeOfDay = "04:12:25 375"}},
        {"every twelve hours", THistory().Cuts(kFirst, 10, 12 * kHour).Records,
         {.Cuts = 10, .Learned = true, .Interval = 12 * kHour, .Regular = 9, .ReconnectGap = 3, .TimeOfDay = ""}},
        // A new time of the nightly reconnect: the last 60 cuts count, and most of them
        // come at the new time.
        {"the schedule now, not a year ago",
         THistory().Cuts(Local("2026-11-01T04:12:00"), 80, kDay).Cuts(Local("2027-01-20T05:30:00"), 40, kDay).Records,
         {.Cuts = 60, .Learned = true, .Interval = kDay, .Regular = 58, .Irregular = 1, .ReconnectGap = 3,
          .Daily = true, .TimeOfDay = "05:30:00 0"}},
    };
}

TEST(ScheduleTest, LearnedFromTablesOfHistories) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const TSchedule s = LearnSchedule(c.History);
        const TExpected& e = c.Expected;
        EXPECT_EQ(s.Cuts, e.Cuts);
        EXPECT_EQ(s.Learned, e.Learned);
        EXPECT_EQ(s.Interval, e.Interval);
        EXPECT_EQ(s.Spread, e.Spread);
        EXPECT_EQ(s.Wide, e.Wide);
        EXPECT_EQ(s.RegularGaps, e.Regular);
        EXPECT_EQ(s.IrregularGaps, e.Irregular);
        EXPECT_EQ(s.ReconnectGap, e.ReconnectGap);
        EXPECT_EQ(s.Daily, e.Daily);
        if (s.Daily) {
            EXPECT_EQ(Clock(s.TimeOfDay) + " " + std::to_string(s.TimeOfDaySpread), e.TimeOfDay);
        }
        // The latest end among cuts and router reconnects is worked out from the records
        // themselves; drops or a running connection after it must not move LastCut. Without a cut
        // there is nothing to compare.
        if (!c.History.empty() && s.Cuts > 0) {
            std::int64_t last = 0;
            for (const TConnectionRecord& r : c.History) {
                if (r.Ended == Cut || r.Ended == RouterReconnect) last = std::max(last, r.End);
            }
            EXPECT_EQ(s.LastCut, last);
        }
    }
}

// The interval of 86403 seconds runs from cut to cut and includes the three seconds of
// reconnecting, which leaves 86400.
TEST(ScheduleTest, TheLengthOfAConnectionIsTheIntervalLessTheReconnect) {
    const TSchedule s = LearnSchedule(THistory().Cuts(kFirst, 14, kSession).Records);
    EXPECT_EQ(s.ConnectionLength(), kDay);
}

TEST(ScheduleTest, AnEndIsACutWhenItLastedTheSetLengthOrWhenACutWasDue) {
    // With nothing learned, the length of the connection and the set length decide.
    const TSchedule none;
    const TSchedule session = LearnSchedule(THistory().Cuts(kFirst, 14, kSession).Records);
    const TSchedule twelve = LearnSchedule(THistory().Cuts(kFirst, 10, 12 * kHour).Records);
    const std::int64_t after = kFirst + 14 * kSession;  // the next cut of `session` after its last
    struct TCaseEnd {
        const char* Name;
        std::int64_t Length;
        std::int64_t End;
        // An end may come short of this by 1%, but by a minute where 1% is less: 864 seconds for a
        // day, 72 for two hours, 60 and not 18 for half an hour.
        std::int32_t SetLength;
        // A reference, so the three schedules above must outlive the table.
        const TSchedule& Schedule;
        TConnectionEnd Expected;
    };
    // The rows on the time of day, traced: after + 8 * kSession + 20 is 04:13:33, 66 seconds from
    // the learned 04:12:27, and a cut; with ten minutes in place of the 20 seconds it is 04:23:13,
    // 646 seconds off, and a drop. The upper limit goes before a cut being due: at 172807 seconds,
    // one more than twice the interval, the end is Long although it comes 30 seconds from a due
    // cut.
    const TCaseEnd cases[] = {
        {"the set length", kDay, after, 86400, none, Cut},
        {"within 1% short of a day", kDay - 864, after, 86400, none, Cut},
        {"more than 1% short", kDay - 865, after, 86400, none, Dropped},
        {"outlived the set length", kDay, after, 7200, none, Cut},
        {"within 1% short of two hours", 7128, after, 7200, none, Cut},
        {"more than 1% short", 7127, after, 7200, none, Dropped},
        {"within a minute short of half an hour", 1740, after, 1800, none, Cut},
        {"more than a minute short", 1739, after, 1800, none, Dropped},
        {"an hour", kHour, after, 86400, none, Dropped},
        {"due by the schedule", kHour, after + 30, 86400, session, Cut},
        {"due by the schedule, cuts missed asleep", kHour, after + 2 * kSession - 30, 86400, session, Cut},
        {"not due", kHour, after - 10 * kHour, 86400, session, Dropped},
        {"due at the time of day only", kHour, after + 8 * kSession + 20, 86400, session, Cut},
        {"not at the time of day", kHour, after + 8 * kSession + 10 * 60, 86400, session, Dropped},
        {"due every twelve hours", kHour, twelve.LastCut + 36 * kHour + 50, 86400, twelve, Cut},
        {"a week past the last cut: no longer followed", kHour, twelve.LastCut + 16 * 12 * kHour, 86400, twelve,
         Dropped},
        {"a negative set length", kDay, after - kHour, -5, none, Dropped},
        // No cut comes after longer than a week, or twice the interval learned.
        {"a week", 7 * kDay, after, 86400, none, Cut},
        {"longer than a week", 7 * kDay + 1, after, 86400, none, Long},
        {"five years, outliving the set length", 5 * 366 * kDay, after, 7200, none, Long},
        {"twice the interval learned", 2 * kSession, after, 86400, session, Cut},
        {"longer than twice the interval, when a cut was due", 2 * kSession + 1, after + 30, 86400, session, Long},
    };
    for (const TCaseEnd& c : cases) {
        TConnectionRecord r;
        r.End = c.End;
        r.Start = c.End - c.Length;
        r.StartOffset = r.EndOffset = Zone(c.End);
        EXPECT_EQ(ClassifyEnd(r, c.SetLength, c.Schedule), c.Expected) << c.Name;
    }
}

TEST(ScheduleTest, TheNextCutAndTheLikelyStartOfTheConnectionUpNow) {
    struct TCaseNext {
        const char* Name;
        std::vector<TConnectionRecord> History;
        std::string Now;  // local
        // Written with their offset, unlike Now, so that a result on the wrong side of a clock
        // change shows.
        std::string Next, Start;  // local; empty: none
    };
    // The ten twelve-hourly cuts end on 2026-12-05 at 13:00. The interval still gives an answer 95
    // hours after that and none after 109, while a daily schedule answers months later. The likely
    // start is the last due cut plus the three seconds of reconnecting, but no later than now: at
    // 04:12:01, one second after the cut, it is 04:12:01 and not 04:12:03.
    const TCaseNext cases[] = {
        {"nothing learned", THistory().Cuts(kFirst, 2, kSession).Records, "2026-12-02T10:00:00", "", ""},
        {"by the interval",
         THistory().Cuts(Local("2026-12-01T01:00:00"), 10, 12 * kHour).Records, "2026-12-06T06:00:00",
         "2026-12-06T13:00:00+01:00", "2026-12-06T01:00:03+01:00"},
        {"by the interval, a week of cuts later",
         THistory().Cuts(Local("2026-12-01T01:00:00"), 10, 12 * kHour).Records, "2026-12-09T12:00:00",
         "2026-12-09T13:00:00+01:00", "2026-12-09T01:00:03+01:00"},
        {"by the interval, more than a week later",
         THistory().Cuts(Local("2026-12-01T01:00:00"), 10, 12 * kHour).Records, "2026-12-10T02:00:00", "", ""},
        {"daily, later in the day", THistory().Cuts(Local("2027-03-10T04:12:00"), 10, kDay).Records,
         "2027-03-22T10:00:00", "2027-03-23T04:12:00+01:00", "2027-03-22T04:12:03+01:00"},
        {"daily, before the day's cut", THistory().Cuts(Local("2027-03-10T04:12:00"), 10, kDay).Records,
         "2027-03-22T03:00:00", "2027-03-22T04:12:00+01:00", "2027-03-21T04:12:03+01:00"},
        {"daily, after the change to summer time", THistory().Cuts(Local("2027-03-10T04:12:00"), 10, kDay).Records,
         "2027-04-02T10:00:00", "2027-04-03T04:12:00+02:00", "2027-04-02T04:12:03+02:00"},
        {"daily, months later", THistory().Cuts(Local("2027-03-10T04:12:00"), 10, kDay).Records,
         "2027-09-02T04:12:01", "2027-09-03T04:12:00+02:00", "2027-09-02T04:12:01+02:00"},
    };
    for (const TCaseNext& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSchedule s = LearnSchedule(c.History);
        const std::int64_t now = Local(c.Now);
        // The offset passed is the one at `now`, not the one the cuts were learned under. That
        // keeps the local hour over the change: 04:12 is 03:12 UTC in March and 02:12 UTC in
        // April.
        const std::optional<std::int64_t> next = NextCut(s, now, Zone(now));
        const std::optional<std::int64_t> start = LikelyStart(s, now, Zone(now));
        EXPECT_EQ(next ? LocalText(*next) : "", c.Next);
        EXPECT_EQ(start ? LocalText(*start) : "", c.Start);
    }
}

}  // namespace
}  // namespace quorvel
