/*
 * Checks the text and the day bars made from a connection history, at one fixed moment and offset
 * so the results do not depend on the machine's clock. Small builders turn ISO times and a few
 * numbers into records and schedules. These go through DescribeHistory, whose words are compared
 * directly and also handed on to HistorySummary for the email text. The same fortnight of records
 * feeds both the counts and DayBars, so a change to it shifts the expected values of both tests.
 */
#include "history/Summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "history/Csv.h"

namespace quorvel {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
// Offset from UTC in seconds, the unit that ParseIsoTime stores and the history functions take.
constexpr std::int32_t kCet = 3600;
// The base is 04:12:07 local time; six hours more give 10:12:07, the same second at which kUpNow
// ends.
const std::int64_t kNow = 1797304327 + 6 * kHour;  // Tue 2026-12-15T10:12:07+01:00

// A failed parse marks the test as failed but does not stop it, so the caller still gets a number
// back. The text's own offset is dropped.
std::int64_t Utc(const std::string& iso) {
    std::int64_t utc = 0;
    std::int32_t offset = 0;
    EXPECT_TRUE(ParseIsoTime(iso, utc, offset)) << iso;
    return utc;
}

// Each end keeps the offset written in its own text, so a record can start in winter time and end
// in summer time.
TConnectionRecord Connection(const std::string& start, const std::string& end, TConnectionEnd ended,
                             bool known = true) {
    TConnectionRecord r;
    ParseIsoTime(start, r.Start, r.StartOffset);
    ParseIsoTime(end, r.End, r.EndOffset);
    r.Ended = ended;
    r.StartKnown = known;
    return r;
}

// Daily is not set here, so a schedule reads as "every ..." until the test sets Daily and a time
// of day.
TSchedule Learned(std::int64_t interval, std::int64_t spread, std::int64_t gap = 0) {
    TSchedule s;
    s.Cuts = 14;
    s.Learned = true;
    s.Interval = interval;
    s.Spread = spread;
    // A spread of exactly 60 s is not wide. The 525 s used below is, and it turns the length line
    // into "too irregular".
    s.Wide = spread > 60;
    s.ReconnectGap = gap;
    return s;
}

TEST(HistoryWordsTest, WhatIsLearnedInWords) {
    TSchedule none, one, irregular, daily = Learned(kDay + 3, 2, 3), wide = Learned(kDay - 75, 525),
                                     dailyOnly, twelve = Learned(12 * kHour, 0, 5);
    one.Cuts = 1;
    irregular.Cuts = 6;
    daily.Daily = dailyOnly.Daily = wide.Daily = true;
    // Seconds since midnight, 04:12:27; the text shows hours and minutes only, so 04:12 is
    // expected.
    daily.TimeOfDay = dailyOnly.TimeOfDay = 4 * 3600 + 12 * 60 + 27;
    daily.TimeOfDaySpread = 20;
    // 150 s is two and a half minutes and is expected as 3 min, while the 375 s below, six and a
    // quarter, gives 6 min.
    dailyOnly.TimeOfDaySpread = 150;
    dailyOnly.Cuts = 4;
    wide.TimeOfDay = 4 * 3600 + 12 * 60 + 25;
    wide.TimeOfDaySpread = 375;
    // The length offered is the interval less the reconnect gap: 24:00:03 less 3 s is 24:00:00,
    // and 12:00:00 less 5 s is 11:59:55. A set length up to 60 s away still fits, which is why
    // 86400 + 60 gets no offer and 86400 + 61 does. In the texts, the space after \xB1 also ends
    // the hex escape, which would otherwise take in a following digit.
    const struct {
        const char* name;
        TSchedule schedule;
        std::int32_t setLength;
        const char *interval, *length, *button;
    } cases[] = {
        {"no cut", none, 7200, "No cut seen yet: the provider's interval is learned from three.", "", ""},
        {"one cut", one, 7200, "1 cut seen so far: the provider's interval is learned from three.", "", ""},
        {"irregular", irregular, 7200, "The cuts come at no regular interval (6 cuts looked at).", "", ""},
        {"daily, a length to offer", daily, 7200,
         "The provider cuts every 24:00:03 (\xC2\xB1 2 s), daily at 04:12 \xC2\xB1 20 s.",
         "A connection lasts 24:00:00 before its cut; yours is set to 2:00:00.",
         "&Use 24:00:00 as my connection length"},
        {"daily, the length set", daily, 86400 + 60,
         "The provider cuts every 24:00:03 (\xC2\xB1 2 s), daily at 04:12 \xC2\xB1 20 s.",
         "Your connection length, 24:01:00, fits the cuts.", ""},
        {"daily, a minute and a second off", daily, 86400 + 61,
         "The provider cuts every 24:00:03 (\xC2\xB1 2 s), daily at 04:12 \xC2\xB1 20 s.",
         "A connection lasts 24:00:00 before its cut; yours is set to 24:01:01.",
         "&Use 24:00:00 as my connection length"},
        {"wide", wide, 7200,
         "The provider cuts every 23:58:45 (\xC2\xB1 9 min), daily at 04:12 \xC2\xB1 6 min, irregularly.",
         "The cuts are too irregular to set a connection length by.", ""},
        {"daily without an interval", dailyOnly, 7200, "The provider cuts daily at 04:12 \xC2\xB1 3 min.", "", ""},
        {"every twelve hours", twelve, 7200, "The provider cuts every 12:00:00 (\xC2\xB1 0 s).",
         "A connection lasts 11:59:55 before its cut; yours is set to 2:00:00.",
         "&Use 11:59:55 as my connection length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const THistoryWords w = DescribeHistory({}, std::nullopt, c.schedule, c.setLength, kNow, kCet);
        EXPECT_EQ(w.Interval, c.interval);
        EXPECT_EQ(w.Length, c.length);
        EXPECT_EQ(w.OfferButton, c.button);
        // The offer and its button go together: a row with an empty button text expects no value.
        EXPECT_EQ(w.Offer.has_value(), *c.button != '\0');
    }
    // A length beyond what the fields hold is not offered.
    EXPECT_FALSE(DescribeHistory({}, std::nullopt, Learned(101 * kHour, 0), 7200, kNow, kCet).Offer);
}

// The days shown: what ended on them and the connection up; the longest and shortest of
// those that ended with a start that was seen.
std::vector<TConnectionRecord> Fortnight() {
    // With today as the 15th, the fourteen days start at midnight on the 2nd, so the first record
    // is out and the second is in, although it began on the 1st.
    return {
        Connection("2026-11-30T04:12:00+01:00", "2026-12-01T04:12:00+01:00", TConnectionEnd::Cut),  // before
        Connection("2026-12-01T04:12:03+01:00", "2026-12-02T04:12:00+01:00", TConnectionEnd::Cut),  // ends on day 1
        Connection("2026-12-13T04:12:03+01:00", "2026-12-13T09:00:00+01:00", TConnectionEnd::Dropped),
        Connection("2026-12-13T09:00:10+01:00", "2026-12-14T04:12:00+01:00", TConnectionEnd::RouterReconnect),
        Connection("2026-12-14T04:12:03+01:00", "2026-12-14T04:30:00+01:00", TConnectionEnd::Running, false),
        Connection("2026-12-14T22:00:00+01:00", "2026-12-15T04:12:00+01:00", TConnectionEnd::Cut, false),
    };
}
// Its length is 6:00:04, the figure the email shows beside "still up".
const TConnectionRecord kUpNow = Connection("2026-12-15T04:12:03+01:00", "2026-12-15T10:12:07+01:00",
                                            TConnectionEnd::Running);

TEST(HistoryWordsTest, TheDaysShownCounted) {
    THistoryWords w = DescribeHistory(Fortnight(), kUpNow, TSchedule{}, 7200, kNow, kCet);
    // Five of the records plus the connection up make six. The three cuts are two marked Cut and
    // one RouterReconnect; Dropped and Running do not count. The shortest is 04:12:03 to 09:00:00,
    // 4:47:57, because the 18-minute record has no known start.
    EXPECT_EQ(w.Counts, "Last 14 days: 6 connections, 3 cuts; longest 23:59:57, shortest 4:47:57.");
    w = DescribeHistory({}, kUpNow, TSchedule{}, 7200, kNow, kCet);
    // The connection up is counted but gives no longest or shortest, as it has not ended.
    EXPECT_EQ(w.Counts, "Last 14 days: 1 connection, no cuts.");
    w = DescribeHistory({}, std::nullopt, TSchedule{}, 7200, kNow, kCet);
    EXPECT_EQ(w.Counts, "Last 14 days: no connection seen.");
}

TEST(HistoryWordsTest, TheSummaryForAnEmail) {
    const std::vector<TConnectionRecord> records = {
        Connection("2026-12-14T04:12:03+01:00", "2026-12-15T04:12:00+01:00", TConnectionEnd::Cut),
    };
    TConnectionRecord routed = records[0];
    routed.AddressBefore = "203.0.113.7";
    routed.AddressAfter = "198.51.100.23";
    TConnectionRecord up = kUpNow;
    // An unknown start adds the "(up before Quorvel saw it)" note but leaves the start time and
    // length in the line.
    up.StartKnown = false;
    const THistoryWords w = DescribeHistory({routed}, up, Learned(kDay + 3, 2, 3), 7200, kNow, kCet);
    // The words must come from the same records and moment as the list, since the summary prints
    // them above it. Lines end in CR LF.
    EXPECT_EQ(HistorySummary({routed}, up, w, kNow, kCet),
              "Connection history (Quorvel), the last 14 days to 2026-12-15T10:12:07+01:00\r\n"
              "\r\n"
              "The provider cuts every 24:00:03 (\xC2\xB1 2 s).\r\n"
              "Last 14 days: 2 connections, 1 cut; longest 23:59:57, shortest 23:59:57.\r\n"
              "A connection lasts 24:00:00 before its cut; yours is set to 2:00:00.\r\n"
              "\r\n"
              "Start, end, length, how it ended:\r\n"
              "2026-12-14T04:12:03+01:00  2026-12-15T04:12:00+01:00  23:59:57  cut  address 203.0.113.7 -> "
              "198.51.100.23\r\n"
              "2026-12-15T04:12:03+01:00  still up  6:00:04  (up before Quorvel saw it)\r\n");
}

// Each connection a bar along its day, split at midnight, its end marked on the row it
// ends on; what began before the first day shown starts at that day's midnight.
TEST(DayBarsTest, EachConnectionAlongItsDays) {
    const std::vector<TDayBar> bars = DayBars(Fortnight(), kUpNow, kNow, kCet);
    struct TExpected {
        int row;
        const char *from, *to;
        bool ends;
        TConnectionEnd ended;
    };
    // Row 0 is the oldest day and row 13 today. The connection from 09:00:10 on the 13th gives two
    // bars: row 11 runs to 24:00:00 without an end mark, and row 12 carries it. Both halves hold
    // the same Ended value.
    const TExpected expected[] = {
        {0, "00:00:00", "04:12:00", true, TConnectionEnd::Cut},  // Wed 2
        {11, "04:12:03", "09:00:00", true, TConnectionEnd::Dropped},
        {11, "09:00:10", "24:00:00", false, TConnectionEnd::RouterReconnect},
        {12, "00:00:00", "04:12:00", true, TConnectionEnd::RouterReconnect},
        {12, "04:12:03", "04:30:00", true, TConnectionEnd::Running},
        {12, "22:00:00", "24:00:00", false, TConnectionEnd::Cut},
        {13, "00:00:00", "04:12:00", true, TConnectionEnd::Cut},  // today
        {13, "04:12:03", "10:12:07", true, TConnectionEnd::Running},
    };
    // Unlike a time of day, a bar can end at 86400, which this prints as 24:00:00 rather than
    // 00:00:00.
    const auto clock = [](std::int32_t s) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        return std::string(text);
    };
    // Stops the test on a different count, because the loop indexes expected by the number of
    // bars.
    ASSERT_EQ(bars.size(), std::size(expected));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars[i].Row, expected[i].row);
        EXPECT_EQ(clock(bars[i].From), expected[i].from);
        EXPECT_EQ(clock(bars[i].To), expected[i].to);
        EXPECT_EQ(bars[i].EndsHere, expected[i].ends);
        EXPECT_EQ(bars[i].Ended, expected[i].ended);
    }
}

// In the local time of its start and of its end: across the change to summer time a
// connection from 01:00 to 04:00 is an hour shorter than its bar.
TEST(DayBarsTest, EachEndInItsOwnLocalTime) {
    const std::int64_t now = Utc("2027-03-28T12:00:00+02:00");
    const TConnectionRecord r = Connection("2027-03-28T01:00:00+01:00", "2027-03-28T04:00:00+02:00", TConnectionEnd::Cut);
    // 01:00+01:00 is 00:00 UTC and 04:00+02:00 is 02:00 UTC, so two hours passed. The bar below
    // still spans three, from 3600 to 14400.
    EXPECT_EQ(r.Length(), 2 * kHour);
    const std::vector<TDayBar> bars = DayBars({r}, std::nullopt, now, 7200);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Row, kHistoryDays - 1);
    EXPECT_EQ(bars[0].From, 1 * kHour);
    EXPECT_EQ(bars[0].To, 4 * kHour);
}

TEST(DayBarsTest, RowsAreLabelledByWeekdayAndDate) {
    EXPECT_EQ(DayLabel(kHistoryDays - 1, kNow, kCet), "Tue 15");
    EXPECT_EQ(DayLabel(0, kNow, kCet), "Wed 2");
    // 23:30 UTC is 00:30 on the 16th at an offset of one hour, so the last row moves on a day
    // before UTC does.
    EXPECT_EQ(DayLabel(kHistoryDays - 1, Utc("2026-12-15T23:30:00+00:00"), kCet), "Wed 16") << "the local date";
}

TEST(HistoryWordsTest, RoughDurations) {
    // Below a minute the seconds are shown, and negative values become 0 s. From there on it
    // rounds to the nearest minute before splitting off hours: 3569 s gives 59 min, but 3570 s
    // rounds to 60 and becomes 1 h. Zero minutes are left out, so 7199 s reads 2 h.
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{-5, "0 s"}, {0, "0 s"}, {59, "59 s"}, {60, "1 min"}, {89, "1 min"}, {90, "2 min"},
                 {3569, "59 min"}, {3570, "1 h"}, {3600, "1 h"}, {3900, "1 h 5 min"}, {7199, "2 h"}};
    for (const auto& c : cases) EXPECT_EQ(Roughly(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace quorvel
