#include "history/Recorder.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace quorvel {

namespace {

// The next connection's address comes with the router's first answer after the reconnect,
// seconds after it; a line waits no longer than this for it.
constexpr std::int64_t kAddressWait = 2 * 60;
// A file that refused a line (another program holds it) is tried again this often.
constexpr std::int64_t kRetry = 60;

}  // namespace

THistoryRecorder::THistoryRecorder(IHistoryFile& file, IWallClock& wall, const TOptions& options,
                                   IHistoryFile* pending)
    : log_(file, pending), wall_(wall), options_(options) {}

void THistoryRecorder::Load() { TakeIn(log_.Load(wall_.UtcNow()).Records); }

void THistoryRecorder::TakePending() {
    std::vector<TConnectionRecord> taken = log_.TakePending();
    if (!taken.empty()) TakeIn(std::move(taken));
}

void THistoryRecorder::TakeIn(std::vector<TConnectionRecord> records) {
    // Appended as each ended: in the order of their ends, as the chart and the summary list
    // them (a file edited by hand may be in any order).
    const auto byEnd = [](const TConnectionRecord& a, const TConnectionRecord& b) { return a.End < b.End; };
    std::stable_sort(records.begin(), records.end(), byEnd);
    const auto at = records_.begin() + static_cast<std::ptrdiff_t>(earlier_);
    records_.insert(at, std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    const std::size_t n = records.size();
    std::inplace_merge(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(earlier_),
                       records_.begin() + static_cast<std::ptrdiff_t>(earlier_ + n), byEnd);
    // This run's records moved up by as many.
    for (std::size_t& index : queue_) index += n;
    if (waiting_) *waiting_ += n;
    earlier_ += n;
    schedule_ = LearnSchedule(records_);
    ++changes_;
}

void THistoryRecorder::Seen(const TConnectionSeen& c) {
    const std::int64_t now = wall_.UtcNow();
    // The first word of the next connection names the address after the one that waits.
    if (waiting_ && !c.Address.empty()) {
        records_[*waiting_].AddressAfter = c.Address;
        Queue(*waiting_);
        waiting_.reset();
    }
    if (!running_) running_.emplace();
    TConnectionRecord& r = *running_;
    r.Start = now - c.StartAgo;
    r.StartOffset = wall_.OffsetAt(r.Start);
    r.StartKnown = c.StartKnown;
    r.TimedBy = c.ByRouter ? TTimedBy::Router : TTimedBy::ThisComputer;
    r.Router = c.Router;
    r.AddressBefore = c.Address;
    ++changes_;
}

void THistoryRecorder::Gone(std::int64_t endAgo, bool reconnect) {
    if (!running_) return;
    TConnectionRecord r = *running_;
    running_.reset();
    r.End = std::max(r.Start, wall_.UtcNow() - endAgo);
    r.EndOffset = wall_.OffsetAt(r.End);
    // A reconnect the router reported after longer than any cut is none of the provider's.
    r.Ended = reconnect && r.Length() <= LongestCut(schedule_) ? TConnectionEnd::RouterReconnect
                                                               : ClassifyEnd(r, options_.OptTime[kLength], schedule_);
    if (waiting_) Queue(*waiting_);  // the connection between came and went without an address
    waiting_.reset();
    records_.push_back(r);
    if (r.TimedBy == TTimedBy::Router) {
        waiting_ = records_.size() - 1;
        waitUntil_ = r.End + kAddressWait;
    } else {
        Queue(records_.size() - 1);
    }
    learn_ = true;
    ++changes_;
}

// Only a line that waits for the next address can still change: the file is only ever
// appended to.
void THistoryRecorder::StartNotKnown(std::int64_t startAgo) {
    if (!waiting_) return;
    TConnectionRecord& r = records_[*waiting_];
    r.Start = std::min(r.End, wall_.UtcNow() - startAgo);
    r.StartOffset = wall_.OffsetAt(r.Start);
    r.StartKnown = false;
    if (r.Ended != TConnectionEnd::RouterReconnect) r.Ended = ClassifyEnd(r, options_.OptTime[kLength], schedule_);
    ++changes_;
}

std::optional<std::int64_t> THistoryRecorder::SecondsToNextCut() {
    const std::int64_t now = wall_.UtcNow();
    const std::optional<std::int64_t> next = NextCut(schedule_, now, wall_.OffsetAt(now));
    if (!next) return std::nullopt;
    return *next - now;
}

void THistoryRecorder::Queue(std::size_t index) { queue_.push_back(index); }

THistoryWrite THistoryRecorder::Write() {
    const std::int64_t now = wall_.UtcNow();
    if (learn_) {
        learn_ = false;
        schedule_ = LearnSchedule(records_);
        ++changes_;
    }
    if (waiting_ && now >= waitUntil_) {
        Queue(*waiting_);
        waiting_.reset();
    }
    if (queue_.empty() && !log_.Pending()) return THistoryWrite::Written;
    if (!queue_.empty()) TakePending();  // the last run's lines first
    if (log_.Pending() && now < retryAt_) return THistoryWrite::StillRefused;
    bool written = log_.Flush();
    for (std::size_t index : queue_) written = log_.Append(records_[index]) && written;
    queue_.clear();
    if (written) {
        failing_ = false;
        return THistoryWrite::Written;
    }
    retryAt_ = now + kRetry;
    const bool news = !failing_;
    failing_ = true;
    return news ? THistoryWrite::NewlyRefused : THistoryWrite::StillRefused;
}

void THistoryRecorder::Stop() {
    if (running_) {
        TConnectionRecord r = *running_;
        running_.reset();
        r.End = std::max(r.Start, wall_.UtcNow());
        r.EndOffset = wall_.OffsetAt(r.End);
        r.Ended = TConnectionEnd::Running;
        if (waiting_) Queue(*waiting_);
        waiting_.reset();
        records_.push_back(r);
        Queue(records_.size() - 1);
        ++changes_;
    }
    if (waiting_) Queue(*waiting_);
    waiting_.reset();
    retryAt_ = 0;
    Write();
    if (log_.Pending()) log_.Keep();
}

std::optional<TConnectionRecord> THistoryRecorder::Running() {
    if (!running_) return std::nullopt;
    TConnectionRecord r = *running_;
    r.End = std::max(r.Start, wall_.UtcNow());
    r.EndOffset = wall_.OffsetAt(r.End);
    r.Ended = TConnectionEnd::Running;
    return r;
}

}  // namespace quorvel
