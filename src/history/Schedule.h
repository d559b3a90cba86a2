// What the history tells of the provider's cuts: the interval between them, how regular it
// is, the time of day they come at, and so when the next one is due.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/Record.h"

namespace quorvel {

struct TSchedule {
    // The cuts looked at: connections that ended by a cut or by a reconnect the router
    // reported, the most recent ones (the provider's schedule now, not two years ago).
    int Cuts = 0;
    // An interval is learned from at least three cuts, when most gaps between consecutive
    // ones are whole multiples of one interval (a gap over two cuts is a PC that was asleep
    // or off over one). A gap that is none (a DST change under a cut at a set time of day,
    // a cut after a drop) is left out.
    bool Learned = false;
    std::int64_t Interval = 0;  // seconds: the median of the gaps, each divided by its multiple
    std::int64_t Spread = 0;    // the farthest a gap so divided lies from the median
    bool Wide = false;          // Spread more than a minute: too irregular to set a length by
    int RegularGaps = 0;        // gaps between consecutive cuts that fit the interval
    int IrregularGaps = 0;      // and those that do not
    // The median seconds from a cut to the next connection's start, where it was seen: the
    // interval less this is the length of a connection.
    std::int64_t ReconnectGap = 0;
    // More than half of the cuts come within a quarter of an hour of one time of day, taken
    // in the local time of each cut (so a change to or from daylight saving time moves
    // nothing).
    bool Daily = false;
    std::int32_t TimeOfDay = 0;        // seconds after local midnight
    std::int32_t TimeOfDaySpread = 0;  // the farthest such a cut lies from it
    std::int64_t LastCut = 0;          // UTC seconds of the latest cut, when there is one

    std::int64_t ConnectionLength() const { return Interval - ReconnectGap; }
};

TSchedule LearnSchedule(const std::vector<TConnectionRecord>& records);

// How far a connection's length may fall short of the set length and still count as a cut,
// and how far a gap between cuts may lie from an interval and still fit it: a minute, or 1%
// of longer lengths (14 minutes of a day).
std::int64_t CutTolerance(std::int64_t length);

// No provider cuts a connection after longer than this: a week, or twice the interval
// learned where one is. A connection that lasted longer was not ended by a forced cut.
std::int64_t LongestCut(const TSchedule& schedule);

// How a connection that went ended: longer than any cut could come, it was no cut (Long);
// a cut when a cut was due then by the schedule, or when it lasted at least the set length
// less CutTolerance (a connection that outlived the set length was not dropped early: the
// set length is wrong, and the cuts are what teaches the right one); otherwise it dropped
// early. Only its start, end and end's offset are read.
TConnectionEnd ClassifyEnd(const TConnectionRecord& record, std::int32_t setLength, const TSchedule& schedule);

// For a countdown started in the middle of a connection without a start it can trust: the
// next cut after now by the schedule (at its time of day if the cuts come daily, otherwise
// a whole number of intervals after the last cut, at most a week of cuts ahead), and the
// likely start of the connection up now (the cut before, and the reconnect). Nothing when
// nothing is learned.
std::optional<std::int64_t> NextCut(const TSchedule& schedule, std::int64_t now, std::int32_t nowOffset);
std::optional<std::int64_t> LikelyStart(const TSchedule& schedule, std::int64_t now, std::int32_t nowOffset);

}  // namespace quorvel
