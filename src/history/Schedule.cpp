#include "history/Schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
// The provider's schedule now: the latest cuts only (a month of two a day).
constexpr std::size_t kRecentCuts = 60;
// A gap may span this many intervals (a PC asleep or off over a week of daily cuts); a
// schedule is followed this many intervals past its last cut, no further.
constexpr std::int64_t kMaxMultiple = 7;
// No provider cuts more often; shorter gaps are drops and reconnects.
constexpr std::int64_t kMinInterval = 10 * 60;
// Within a minute: the precision a length is set to.
constexpr std::int64_t kWideSpread = 60;
// Cuts within a quarter of an hour of one time of day come at that time.
constexpr std::int64_t kTimeOfDayWindow = 15 * 60;
// A connection that began this soon after a cut was the reconnect after it.
constexpr std::int64_t kMaxReconnect = 10 * 60;
// No provider lets a connection run longer before its forced cut.
constexpr std::int64_t kLongestCut = 7 * kDay;


std::int64_t TimeOfDayOf(std::int64_t utc, std::int32_t offset) {
    const std::int64_t local = (utc + offset) % kDay;
    return local < 0 ? local + kDay : local;
}

// From a to b around the clock's face: -12 h to +12 h.
std::int64_t Around(std::int64_t a, std::int64_t b) {
    std::int64_t d = (b - a) % kDay;
    if (d < -kDay / 2) d += kDay;
    if (d >= kDay / 2) d -= kDay;
    return d;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The multiple of the interval that a gap spans, when it spans one: 0 when it does not.
std::int64_t Multiple(std::int64_t gap, std::int64_t interval) {
    const std::int64_t k = (gap + interval / 2) / interval;
    if (k < 1 || k > kMaxMultiple) return 0;
    return std::llabs(gap - k * interval) <= k * CutTolerance(interval) ? k : 0;
}

void LearnInterval(const std::vector<std::int64_t>& gaps, TSchedule& s) {
    // The interval that the most gaps fit, as themselves or as multiples; of equals, the
    // one that the most gaps fit as themselves, then the shorter.
    std::int64_t best = 0;
    int bestFits = 0, bestOnes = 0;
    for (std::int64_t candidate : gaps) {
        if (candidate < kMinInterval) continue;
        int fits = 0, ones = 0;
        for (std::int64_t gap : gaps) {
            const std::int64_t k = Multiple(gap, candidate);
            fits += k > 0 ? 1 : 0;
            ones += k == 1 ? 1 : 0;
        }
        if (fits > bestFits || (fits == bestFits && (ones > bestOnes || (ones == bestOnes && candidate < best)))) {
            best = candidate, bestFits = fits, bestOnes = ones;
        }
    }
    if (best == 0) {
        s.IrregularGaps = static_cast<int>(gaps.size());
        return;
    }
    std::vector<double> each;
    for (std::int64_t gap : gaps) {
        if (const std::int64_t k = Multiple(gap, best)) each.push_back(static_cast<double>(gap) / static_cast<double>(k));
    }
    const double median = Median(each);
    double spread = 0;
    for (double value : each) spread = std::max(spread, std::fabs(value - median));
    s.Interval = std::llround(median);
    s.Spread = std::llround(spread);
    s.Wide = s.Spread > kWideSpread;
    s.RegularGaps = static_cast<int>(each.size());
    s.IrregularGaps = static_cast<int>(gaps.size() - each.size());
    s.Learned = s.Cuts >= 3 && s.RegularGaps >= 2 && s.RegularGaps >= s.IrregularGaps;
}

void LearnTimeOfDay(const std::vector<const TConnectionRecord*>& cuts, TSchedule& s) {
    std::vector<std::int64_t> times;
    for (const TConnectionRecord* cut : cuts) times.push_back(TimeOfDayOf(cut->End, cut->EndOffset));
    std::int64_t best = 0;
    std::size_t bestCount = 0;
    for (std::int64_t candidate : times) {
        const auto count = static_cast<std::size_t>(std::count_if(times.begin(), times.end(), [&](std::int64_t t) {
            return std::llabs(Around(candidate, t)) <= kTimeOfDayWindow;
        }));
        if (count > bestCount) best = candidate, bestCount = count;
    }
    if (bestCount < 3 || bestCount * 2 <= times.size()) return;
    std::vector<double> near;
    for (std::int64_t t : times) {
        const std::int64_t d = Around(best, t);
        if (std::llabs(d) <= kTimeOfDayWindow) near.push_back(static_cast<double>(d));
    }
    const double median = Median(near);
    double spread = 0;
    for (double d : near) spread = std::max(spread, std::fabs(d - median));
    s.Daily = true;
    s.TimeOfDay = static_cast<std::int32_t>(TimeOfDayOf(best + std::llround(median), 0));
    s.TimeOfDaySpread = static_cast<std::int32_t>(std::llround(spread));
}

// Cuts at a time of day come every day, unless the interval says every few days.
bool ByTimeOfDay(const TSchedule& s) {
    return s.Daily && (!s.Learned || std::llabs(s.Interval - kDay) <= CutTolerance(kDay));
}

// The cut before now by the schedule, when there is one to go by.
std::optional<std::int64_t> CutBefore(const TSchedule& s, std::int64_t now, std::int32_t nowOffset) {
    if (ByTimeOfDay(s)) {
        std::int64_t back = TimeOfDayOf(now, nowOffset) - s.TimeOfDay;
        if (back < 0) back += kDay;
        return now - back;
    }
    if (!s.Learned || now < s.LastCut) return std::nullopt;
    const std::int64_t n = (now - s.LastCut) / s.Interval;
    if (n > kMaxMultiple) return std::nullopt;
    return s.LastCut + n * s.Interval;
}

}  // namespace

std::int64_t CutTolerance(std::int64_t length) { return std::max<std::int64_t>(60, length / 100); }

TSchedule LearnSchedule(const std::vector<TConnectionRecord>& records) {
    TSchedule s;
    std::vector<const TConnectionRecord*> sorted;
    for (const TConnectionRecord& r : records) sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TConnectionRecord* a, const TConnectionRecord* b) { return a->End < b->End; });

    std::vector<const TConnectionRecord*> cuts;
    std::vector<std::int64_t> reconnects;
    for (std::size_t i = sorted.size(); i-- > 0 && cuts.size() < kRecentCuts;) {
        if (!IsCut(sorted[i]->Ended)) continue;
        cuts.push_back(sorted[i]);
        if (i + 1 < sorted.size() && sorted[i + 1]->StartKnown) {
            const std::int64_t gap = sorted[i + 1]->Start - sorted[i]->End;
            if (gap >= 0 && gap <= kMaxReconnect) reconnects.push_back(gap);
        }
    }
    std::reverse(cuts.begin(), cuts.end());
    s.Cuts = static_cast<int>(cuts.size());
    if (cuts.empty()) return s;
    s.LastCut = cuts.back()->End;

    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const std::int64_t gap = cuts[i]->End - cuts[i - 1]->End;
        if (gap > 0) gaps.push_back(gap);
    }
    LearnInterval(gaps, s);
    if (!reconnects.empty()) {
        std::vector<double> values(reconnects.begin(), reconnects.end());
        s.ReconnectGap = std::llround(Median(values));
    }
    LearnTimeOfDay(cuts, s);
    return s;
}

std::int64_t LongestCut(const TSchedule& s) {
    return s.Learned ? std::min(kLongestCut, 2 * s.Interval) : kLongestCut;
}

TConnectionEnd ClassifyEnd(const TConnectionRecord& r, std::int32_t setLength, const TSchedule& s) {
    if (r.Length() > LongestCut(s)) return TConnectionEnd::Long;
    if (s.Learned && !s.Wide && r.End > s.LastCut) {
        const std::int64_t k = (r.End - s.LastCut + s.Interval / 2) / s.Interval;
        if (k >= 1 && k <= kMaxMultiple && std::llabs(r.End - s.LastCut - k * s.Interval) <= CutTolerance(s.Interval))
            return TConnectionEnd::Cut;
    }
    if (s.Daily) {
        const std::int64_t window = std::clamp<std::int64_t>(2 * std::int64_t{s.TimeOfDaySpread}, 120, kTimeOfDayWindow);
        if (std::llabs(Around(s.TimeOfDay, TimeOfDayOf(r.End, r.EndOffset))) <= window) return TConnectionEnd::Cut;
    }
    if (setLength > 0 && r.Length() >= setLength - CutTolerance(setLength)) return TConnectionEnd::Cut;
    return TConnectionEnd::Dropped;
}

std::optional<std::int64_t> NextCut(const TSchedule& s, std::int64_t now, std::int32_t nowOffset) {
    const std::optional<std::int64_t> before = CutBefore(s, now, nowOffset);
    if (!before) return std::nullopt;
    return *before + (ByTimeOfDay(s) ? kDay : s.Interval);
}

std::optional<std::int64_t> LikelyStart(const TSchedule& s, std::int64_t now, std::int32_t nowOffset) {
    const std::optional<std::int64_t> before = CutBefore(s, now, nowOffset);
    if (!before) return std::nullopt;
    return std::min(now, *before + s.ReconnectGap);
}

}  // namespace quorvel
