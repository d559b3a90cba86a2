#include "history/Summary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "history/Csv.h"
#include "settings/Durations.h"

namespace quorvel {

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
// What a connection length can be set to: 99:59:59 at most.
constexpr std::int64_t kLongestLength = 99 * 3600 + 59 * 60 + 59;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }


// "04:12": a time of day to the minute.
std::string HourMinute(std::int64_t seconds) {
    const std::int64_t minutes = (seconds + 30) / 60 % (24 * 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    if (n == 0) return std::string("no ") + many;
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::int64_t Today(std::int64_t now, std::int32_t nowOffset) { return FloorDiv(now + nowOffset, kDay); }

// The connections of the days shown: those that ended on one of them, and the one up now.
std::vector<const TConnectionRecord*> Shown(const std::vector<TConnectionRecord>& records,
                                            const std::optional<TConnectionRecord>& running, std::int64_t now,
                                            std::int32_t nowOffset) {
    const std::int64_t first = Today(now, nowOffset) - (kHistoryDays - 1);
    std::vector<const TConnectionRecord*> shown;
    for (const TConnectionRecord& r : records)
        if (FloorDiv(r.End + r.EndOffset, kDay) >= first) shown.push_back(&r);
    if (running) shown.push_back(&*running);
    return shown;
}

}  // namespace

std::string Roughly(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds < 60) return std::to_string(seconds) + " s";
    if ((seconds + 30) / 60 < 60) return std::to_string((seconds + 30) / 60) + " min";
    std::int64_t hours = seconds / 3600, minutes = (seconds % 3600 + 30) / 60;
    if (minutes == 60) ++hours, minutes = 0;
    std::string text = std::to_string(hours) + " h";
    if (minutes != 0) {
        text += ' ';
        text += std::to_string(minutes);
        text += " min";
    }
    return text;
}

THistoryWords DescribeHistory(const std::vector<TConnectionRecord>& records,
                              const std::optional<TConnectionRecord>& running, const TSchedule& s,
                              std::int32_t setLength, std::int64_t now, std::int32_t nowOffset) {
    THistoryWords words;
    const std::string daily = s.Daily ? "daily at " + HourMinute(s.TimeOfDay) + " \xC2\xB1 " + Roughly(s.TimeOfDaySpread) : "";
    if (s.Learned) {
        words.Interval = "The provider cuts every " + ClockText(s.Interval) + " (\xC2\xB1 " + Roughly(s.Spread) + ")" +
                         (daily.empty() ? "" : ", " + daily) + (s.Wide ? ", irregularly." : ".");
    } else if (s.Daily) {
        words.Interval = "The provider cuts " + daily + ".";
    } else if (s.Cuts >= 3) {
        words.Interval = "The cuts come at no regular interval (" + std::to_string(s.Cuts) + " cuts looked at).";
    } else if (s.Cuts > 0) {
        words.Interval = Count(static_cast<std::size_t>(s.Cuts), "cut", "cuts") +
                         " seen so far: the provider's interval is learned from three.";
    } else {
        words.Interval = "No cut seen yet: the provider's interval is learned from three.";
    }

    const std::vector<const TConnectionRecord*> shown = Shown(records, running, now, nowOffset);
    std::size_t cuts = 0;
    std::optional<std::int64_t> longest, shortest;
    for (const TConnectionRecord* r : shown) {
        if (IsCut(r->Ended)) ++cuts;
        if (r->Ended == TConnectionEnd::Running || !r->StartKnown) continue;
        longest = std::max(longest.value_or(r->Length()), r->Length());
        shortest = std::min(shortest.value_or(r->Length()), r->Length());
    }
    words.Counts = "Last " + std::to_string(kHistoryDays) + " days: ";
    if (shown.empty()) {
        words.Counts += "no connection seen.";
    } else {
        words.Counts += Count(shown.size(), "connection", "connections") + ", " + Count(cuts, "cut", "cuts");
        if (longest) words.Counts += "; longest " + ClockText(*longest) + ", shortest " + ClockText(*shortest);
        words.Counts += ".";
    }

    if (s.Learned && !s.Wide) {
        const std::int64_t learned = s.ConnectionLength();
        if (std::llabs(learned - setLength) <= 60) {
            words.Length = "Your connection length, " + ClockText(setLength) + ", fits the cuts.";
        } else if (learned > 0 && learned <= kLongestLength) {
            words.Length = "A connection lasts " + ClockText(learned) + " before its cut; yours is set to " +
                           ClockText(setLength) + ".";
            words.Offer = static_cast<std::int32_t>(learned);
            words.OfferButton = "&Use " + ClockText(learned) + " as my connection length";
        }
    } else if (s.Learned) {
        words.Length = "The cuts are too irregular to set a connection length by.";
    }
    return words;
}

std::string HistorySummary(const std::vector<TConnectionRecord>& records,
                           const std::optional<TConnectionRecord>& running, const THistoryWords& words,
                           std::int64_t now, std::int32_t nowOffset) {
    std::string text = "Connection history (Quorvel), the last " + std::to_string(kHistoryDays) + " days to " +
                       IsoTime(now, nowOffset) + "\r\n\r\n" + words.Interval + "\r\n" + words.Counts + "\r\n";
    if (!words.Length.empty()) text += words.Length + "\r\n";
    text += "\r\nStart, end, length, how it ended:\r\n";
    for (const TConnectionRecord* r : Shown(records, running, now, nowOffset)) {
        const bool up = running && r == &*running;
        text += IsoTime(r->Start, r->StartOffset) + "  " + (up ? std::string("still up") : IsoTime(r->End, r->EndOffset)) +
                "  " + ClockText(r->Length()) + "  " + (up ? "" : EndedWords(r->Ended));
        if (!r->StartKnown) text += up ? "(up before Quorvel saw it)" : " (up before Quorvel saw it)";
        if (!r->AddressBefore.empty() || !r->AddressAfter.empty())
            text += "  address " + (r->AddressBefore.empty() ? "?" : r->AddressBefore) + " -> " +
                    (r->AddressAfter.empty() ? "?" : r->AddressAfter);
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
        const std::int64_t to = std::max(from, r->End + r->EndOffset);
        const std::int64_t lastDay = to > from ? FloorDiv(to - 1, kDay) : FloorDiv(to, kDay);
        for (std::int64_t day = std::max(first, FloorDiv(from, kDay)); day <= std::min(today, lastDay); ++day) {
            TDayBar bar;
            bar.Row = static_cast<int>(day - first);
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
    static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::int64_t day = Today(now, nowOffset) - (kHistoryDays - 1) + row;
    const std::int64_t weekday = ((day + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    const std::string date = IsoTime(day * kDay, 0);        // YYYY-MM-DD...
    const int dayOfMonth = (date[8] - '0') * 10 + (date[9] - '0');
    return std::string(kWeekdays[weekday]) + " " + std::to_string(dayOfMonth);
}

}  // namespace quorvel
