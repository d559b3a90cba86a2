// What the History page says and draws, and the summary a person copies for an e-mail to
// the provider: in words and rows of days, from the records and the schedule learned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/Record.h"
#include "history/Schedule.h"

namespace quorvel {

// The page shows this many days, today the last.
inline constexpr int kHistoryDays = 14;

struct THistoryWords {
    std::string Interval;  // the interval learned and the time of day, or why there is none
    std::string Counts;    // the connections and cuts of the days shown, the longest, the shortest
    std::string Length;    // the length of a connection learned, beside the one set
    // A length learned that differs from the set one by more than a minute, and the words
    // of the button that sets it.
    std::optional<std::int32_t> Offer;
    std::string OfferButton;
};

// running: the connection up now, ending now, if any.
THistoryWords DescribeHistory(const std::vector<TConnectionRecord>& records,
                              const std::optional<TConnectionRecord>& running, const TSchedule& schedule,
                              std::int32_t setLength, std::int64_t now, std::int32_t nowOffset);

// Plain text for an e-mail: what the page says, then each connection of the days shown,
// one a line, in the local time of each with its offset.
std::string HistorySummary(const std::vector<TConnectionRecord>& records,
                           const std::optional<TConnectionRecord>& running, const THistoryWords& words,
                           std::int64_t now, std::int32_t nowOffset);

// A connection's piece of one day of the chart, in that day's local seconds.
struct TDayBar {
    int Row = 0;  // 0 the oldest day shown, kHistoryDays - 1 today
    std::int32_t From = 0, To = 0;
    bool EndsHere = false;  // its end lies on this row: a mark where it was a cut
    TConnectionEnd Ended = TConnectionEnd::Dropped;
};

// The pieces of the days shown, each connection in the local time of its start and end.
std::vector<TDayBar> DayBars(const std::vector<TConnectionRecord>& records,
                             const std::optional<TConnectionRecord>& running, std::int64_t now,
                             std::int32_t nowOffset);

// A row's label: "Mon 14".
std::string DayLabel(int row, std::int64_t now, std::int32_t nowOffset);

// About so long, in words: "4 s", "2 min", "1 h 5 min".
std::string Roughly(std::int64_t seconds);

}  // namespace quorvel
