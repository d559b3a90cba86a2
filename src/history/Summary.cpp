/*
 * Turns the connection records and the learned schedule into display text and chart pieces,
 * keeping no state of its own between calls. The texts and the bars go through one filter, which
 * picks the records of the days shown and hands back pointers into the caller's data.
 * DescribeHistory builds the sentences first, and HistorySummary then takes them ready-made and
 * adds a line per connection. DayBars and DayLabel count rows from the same first day, so a label
 * matches the pieces with its row number.
 */
#include "history/Summary.h"

#include <algorithm>
#include <cstdlib>

#include "history/Csv.h"
#include "settings/Durations.h"
#include "texts/Texts.h"

namespace quorvel {

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
// What a connection length can be set to: 99:59:59 at most.
constexpr std::int64_t kLongestLength = 99 * 3600 + 59 * 60 + 59;

// Rounds down where C++ division rounds towards zero, so a moment before 1970 falls on the right
// day: FloorDiv(-1, kDay) is -1, not 0. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }


// "04:12": a time of day to the minute.
std::string HourMinute(std::int64_t seconds) {
    // Rounds to the nearest minute, then wraps at midnight: 86399 s gives minute 1440, which
    // becomes 0 and reads "00:00" rather than "24:00".
    const std::int64_t minutes = (seconds + 30) / 60 % (24 * 60);
    return Padded(minutes / 60, 2) + ':' + Padded(minutes % 60, 2);
}

// "no cuts", "1 cut", "12 cuts": none, one and many, as each language says them.
std::string Count(std::size_t n, TText none, TText one, TText many) {
    if (n == 0) return Tr(none);
    if (n == 1) return Tr(one);
    return Tr(many, {std::to_string(n)});
}

// The words of a connection's end in the summary.
const char* EndedText(TConnectionEnd end) {
    switch (end) {
        case TConnectionEnd::Cut: return Tr(TText::EndedCut);
        case TConnectionEnd::Dropped: return Tr(TText::EndedDropped);
        case TConnectionEnd::Running: return Tr(TText::EndedRunning);
        case TConnectionEnd::RouterReconnect: return Tr(TText::EndedRouterReconnect);
        case TConnectionEnd::Long: return Tr(TText::EndedLong);
    }
    return "";
}

// The local date as a count of days since 1970-01-01; the offset is added before dividing, so the
// day changes at local midnight, not at midnight UTC.
std::int64_t Today(std::int64_t now, std::int32_t nowOffset) { return FloorDiv(now + nowOffset, kDay); }

// The connections of the days shown: those that ended on one of them, and the one up now.
std::vector<const TConnectionRecord*> Shown(const std::vector<TConnectionRecord>& records,
                                            const std::optional<TConnectionRecord>& running, std::int64_t now,
                                            std::int32_t nowOffset) {
    const std::int64_t first = Today(now, nowOffset) - (kHistoryDays - 1);
    std::vector<const TConnectionRecord*> shown;
    // Each record is dated by the offset at its own end, not by today's, so a change to or from
    // daylight saving time does not move it to another day. One that began before the first day
    // still counts if it ended on or after it.
    for (const TConnectionRecord& r : records)
        if (FloorDiv(r.End + r.EndOffset, kDay) >= first) shown.push_back(&r);
    // Points into the caller's optional, as the others point into its vector: both must outlive
    // the result and stay unchanged while it is used.
    if (running) shown.push_back(&*running);
    return shown;
}

}  // namespace

std::string Roughly(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds < 60) return Tr(TText::SecondsN, {std::to_string(seconds)});
    if ((seconds + 30) / 60 < 60) return Tr(TText::MinutesN, {std::to_string((seconds + 30) / 60)});
    std::int64_t hours = seconds / 3600, minutes = (seconds % 3600 + 30) / 60;
    // Rounding can fill the hour: 3570 s is too long for the minutes above, gives 0 h 60 min here,
    // and so becomes 1 h.
    if (minutes == 60) ++hours, minutes = 0;
    if (minutes == 0) return Tr(TText::HoursN, {std::to_string(hours)});
    return Tr(TText::HoursMinutes, {std::to_string(hours), std::to_string(minutes)});
}

THistoryWords DescribeHistory(const std::vector<TConnectionRecord>& records,
                              const std::optional<TConnectionRecord>& running, const TSchedule& s,
                              std::int32_t setLength, std::int64_t now, std::int32_t nowOffset) {
    THistoryWords words;
    const std::string daily = s.Daily ? Tr(TText::DailyAt, {HourMinute(s.TimeOfDay), Roughly(s.TimeOfDaySpread)}) : "";
    // The most telling finding wins: a learned interval (with the daily time, if there is one),
    // then a daily time alone, then the bare number of cuts. Without either pattern, three cuts
    // are enough to say that there is no regular interval; one or two are only counted.
    if (s.Learned) {
        const TText says = s.Daily ? (s.Wide ? TText::CutsEveryDailyIrregular : TText::CutsEveryDaily)
                                   : (s.Wide ? TText::CutsEveryIrregular : TText::CutsEvery);
        words.Interval = Tr(says, {ClockText(s.Interval), Roughly(s.Spread), daily});
    } else if (s.Daily) {
        words.Interval = Tr(TText::CutsDaily, {daily});
    } else if (s.Cuts >= 3) {
        words.Interval = Tr(TText::NoRegularInterval, {std::to_string(s.Cuts)});
    } else if (s.Cuts > 0) {
        words.Interval = s.Cuts == 1 ? Tr(TText::OneCutSeen) : Tr(TText::CutsSeen, {std::to_string(s.Cuts)});
    } else {
        words.Interval = Tr(TText::NoCutYet);
    }

    const std::vector<const TConnectionRecord*> shown = Shown(records, running, now, nowOffset);
    std::size_t cuts = 0;
    std::optional<std::int64_t> longest, shortest;
    for (const TConnectionRecord* r : shown) {
        // Counted before the skip below, so a cut still counts when the connection's start is
        // unknown.
        if (IsCut(r->Ended)) ++cuts;
        // A connection still up, or one whose start was not seen, has no full length to measure;
        // it stays in the number of connections only.
        if (r->Ended == TConnectionEnd::Running || !r->StartKnown) continue;
        // The first length measured stands in for both missing values. The two are set together,
        // so testing longest further down answers for shortest too.
        longest = std::max(longest.value_or(r->Length()), r->Length());
        shortest = std::min(shortest.value_or(r->Length()), r->Length());
    }
    const std::string days = std::to_string(kHistoryDays);
    if (shown.empty()) {
        words.Counts = Tr(TText::CountsNone, {days});
    } else {
        const std::string connections = Count(shown.size(), TText::None, TText::OneConnection, TText::ConnectionsN);
        const std::string cutCount = Count(cuts, TText::NoCuts, TText::OneCut, TText::CutsN);
        words.Counts = longest ? Tr(TText::CountsLineLongest,
                                    {days, connections, cutCount, ClockText(*longest), ClockText(*shortest)})
                               : Tr(TText::CountsLine, {days, connections, cutCount});
    }

    if (s.Learned && !s.Wide) {
        const std::int64_t learned = s.ConnectionLength();
        // A minute either way counts as a match: with 86400 set, 86340 fits and 86339 is offered.
        // A learned length outside 1 to kLongestLength leaves Length, Offer and OfferButton empty.
        if (std::llabs(learned - setLength) <= 60) {
            words.Length = Tr(TText::LengthFits, {ClockText(setLength)});
        } else if (learned > 0 && learned <= kLongestLength) {
            words.Length = Tr(TText::LengthLearned, {ClockText(learned), ClockText(setLength)});
            // The range check just made keeps this narrowing from losing anything.
            words.Offer = static_cast<std::int32_t>(learned);
            words.OfferButton = Tr(TText::UseLearned, {ClockText(learned)});
        }
    } else if (s.Learned) {
        words.Length = Tr(TText::TooIrregular);
    }
    return words;
}

std::string HistorySummary(const std::vector<TConnectionRecord>& records,
                           const std::optional<TConnectionRecord>& running, const THistoryWords& words,
                           std::int64_t now, std::int32_t nowOffset) {
    // The words must come from the same records and the same now as the other arguments, or the
    // sentences and the list below them will disagree.
    std::string text = Tr(TText::SummaryHeading, {std::to_string(kHistoryDays), IsoTime(now, nowOffset)}) +
                       "\r\n\r\n" + words.Interval + "\r\n" + words.Counts + "\r\n";
    if (!words.Length.empty()) text += words.Length + "\r\n";
    text += std::string("\r\n") + Tr(TText::SummaryColumns) + "\r\n";
    for (const TConnectionRecord* r : Shown(records, running, now, nowOffset)) {
        // Recognised by its address, which works because Shown stores a pointer into this same
        // optional; comparing a copy would never match.
        const bool up = running && r == &*running;
        text += IsoTime(r->Start, r->StartOffset) + "  " + (up ? std::string(Tr(TText::StillUp)) : IsoTime(r->End, r->EndOffset)) +
                "  " + ClockText(r->Length()) + "  " + (up ? "" : EndedText(r->Ended));
        if (!r->StartKnown) text += std::string(up ? "" : " ") + Tr(TText::UpBeforeSeen);
        // One known address is enough to show the change; the unknown side appears as "?".
        if (!r->AddressBefore.empty() || !r->AddressAfter.empty())
            text += "  " + Tr(TText::AddressChange, {r->AddressBefore.empty() ? "?" : r->AddressBefore,
                                                      r->AddressAfter.empty() ? "?" : r->AddressAfter});
        text += "\r\n";
    }
    return text;
}

std::vector<TDayBar> DayBars(const std::vector<TConnectionRecord>& records,
                             const std::optional<TConnectionRecord>& running, std::int64_t now,
                             std::int32_t nowOffset) {
    const std::int64_t today = Today(now, nowOffset), first = today - (kHistoryDays - 1);
    std::vector<TDayBar> bars;
    for (const TConnectionRecord* r : Shown(records, running, now, nowOffset)) {
        const std::int64_t from = r->Start + r->StartOffset;
        // Start and end carry their own offsets, so when clocks go back the local end can precede
        // the local start: 01:50 plus ten minutes may read 01:00. Such a connection is given zero
        // length instead of a negative one.
        const std::int64_t to = std::max(from, r->End + r->EndOffset);
        // The end is exclusive: a connection ending exactly at midnight finishes on the day
        // before, at 86400, and leaves no empty piece on the new day. One of zero length keeps the
        // day it falls on.
        const std::int64_t lastDay = to > from ? FloorDiv(to - 1, kDay) : FloorDiv(to, kDay);
        for (std::int64_t day = std::max(first, FloorDiv(from, kDay)); day <= std::min(today, lastDay); ++day) {
            TDayBar bar;
            bar.Row = static_cast<int>(day - first);
            // Cuts the connection to this day's bounds: 23:00 to 02:00 becomes 82800 to 86400 on
            // one row and 0 to 7200 on the next.
            bar.From = static_cast<std::int32_t>(std::max(from, day * kDay) - day * kDay);
            bar.To = static_cast<std::int32_t>(std::min(to, (day + 1) * kDay) - day * kDay);
            bar.EndsHere = day == lastDay;
            bar.Ended = r->Ended;
            bars.push_back(bar);
        }
    }
    return bars;
}

std::string DayLabel(int row, std::int64_t now, std::int32_t nowOffset) {
    static const TText kWeekdays[] = {TText::Sunday,   TText::Monday, TText::Tuesday, TText::Wednesday,
                                      TText::Thursday, TText::Friday, TText::Saturday};
    const std::int64_t day = Today(now, nowOffset) - (kHistoryDays - 1) + row;
    // Day 0 gives index 4, Thursday in a table that starts on Sunday. The second remainder keeps
    // the index from going negative: day -5 gives 6, Saturday.
    const std::int64_t weekday = ((day + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    // The day number is already local, so the offset is 0; adding the local one again could shift
    // the date.
    const std::string date = IsoTime(day * kDay, 0);        // YYYY-MM-DD...
    // Read as a number to drop the leading zero: "04" becomes 4.
    const int dayOfMonth = (date[8] - '0') * 10 + (date[9] - '0');
    return Tr(TText::DayOfMonth, {Tr(kWeekdays[weekday]), std::to_string(dayOfMonth)});
}

}  // namespace quorvel
