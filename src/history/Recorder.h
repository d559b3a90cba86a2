// The connection history while the program runs: what the monitor sees of each connection
// becomes a record, written to the file when the connection has ended (and the address after
// it is known), and what the records teach of the provider's cuts is learned afresh.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/Log.h"
#include "history/Record.h"
#include "history/Schedule.h"
#include "history/WallClock.h"
#include "monitor/Ports.h"
#include "settings/Options.h"

namespace quorvel {

// What a write of the due lines came to: nothing waits (all written, or nothing was due), or
// the file refused them, for the first time since it last took them (for the program to say
// so, once) or again.
enum class THistoryWrite { Written, NewlyRefused, StillRefused };

class THistoryRecorder final : public IConnectionHistory {
public:
    // The set length is read from options at each end, as the countdown reads it.
    // pending: where lines the file refuses at the end wait for the next start.
    THistoryRecorder(IHistoryFile& file, IWallClock& wall, const TOptions& options, IHistoryFile* pending = nullptr);
    THistoryRecorder(const THistoryRecorder&) = delete;
    THistoryRecorder& operator=(const THistoryRecorder&) = delete;

    // At start: the file read (lines older than two years dropped from it) and learned from.
    void Load();
    // The start's second step, after its first countdown: the lines that waited from the
    // last run written to the file and counted in, and learned from. Once; a write that
    // comes first takes them in before it, so that they go before this run's lines.
    void TakePending();

    // IConnectionHistory: the monitor's, during its tick. Nothing here touches the file.
    void Seen(const TConnectionSeen& connection) override;
    void Gone(std::int64_t endAgo, bool reconnect) override;
    void StartNotKnown(std::int64_t startAgo) override;
    std::optional<std::int64_t> SecondsToNextCut() override;

    // After the tick: the lines that are due go to the file, and the schedule is learned
    // afresh if a connection ended. A connection the router timed waits for the address
    // after it (the next connection's), at most two minutes; lines the file refused are
    // tried again every minute.
    THistoryWrite Write();
    // At the end of the program: the connection up as still running, and every line that
    // waits, written if the file takes them, or else kept beside it for the next start.
    void Stop();

    // What the page shows: the connections that ended (the file's, then this run's), and
    // the one up now, ending now.
    const std::vector<TConnectionRecord>& Records() const { return records_; }
    std::optional<TConnectionRecord> Running();
    const TSchedule& Schedule() const { return schedule_; }
    // Counts what changed the records or the schedule.
    std::uint64_t Changes() const { return changes_; }
    // Lines wait that the file has refused.
    bool Failing() const { return failing_; }
    // The file holds lines, as far as this program has seen it.
    bool FileHasLines() const { return log_.HasLines(); }

private:
    void Queue(std::size_t index);
    // Records of earlier runs, in among those read before and ahead of this run's.
    void TakeIn(std::vector<TConnectionRecord> records);

    THistoryLog log_;
    IWallClock& wall_;
    const TOptions& options_;
    std::vector<TConnectionRecord> records_;
    std::size_t earlier_ = 0;  // records_ of earlier runs, ahead of this run's
    std::optional<TConnectionRecord> running_;
    std::vector<std::size_t> queue_;          // records to write, in order
    std::optional<std::size_t> waiting_;      // a record waiting for the address after it
    std::int64_t waitUntil_ = 0;
    std::int64_t retryAt_ = 0;
    bool failing_ = false;
    bool learn_ = false;
    std::uint64_t changes_ = 0;
    TSchedule schedule_;
};

}  // namespace quorvel
