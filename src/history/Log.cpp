#include "history/Log.h"

#include <string>
#include <unordered_map>

namespace quorvel {

void THistoryLog::Look(char last, bool any) {
    if (!any) {
        tail_ = TTail::Nothing;
    } else {
        tail_ = last == '\n' ? TTail::LineEnd : TTail::Torn;
    }
}

THistoryRead THistoryLog::Load(std::int64_t now) {
    THistoryRead read;
    std::vector<TByteRange> outdated;
    std::uint64_t outdatedBytes = 0;
    THistoryReader reader([&](const THistoryLine& line) {
        if (IsOutdated(line, now)) {
            outdated.push_back({line.Offset, line.Size});
            outdatedBytes += line.Size;
            return;
        }
        if (line.Record) {
            read.Records.push_back(*line.Record);
        } else if (!line.Header) {
            ++read.Skipped;
        }
    });
    if (file_.Read([&](std::string_view piece) { reader.Feed(piece); })) {
        Look(reader.Last(), reader.Size() > 0);
        read.Torn = reader.Torn();
        if (!outdated.empty() && file_.Drop(outdated) && outdatedBytes == reader.Size()) tail_ = TTail::Nothing;
    } else {
        read = {};
    }
    return read;
}

namespace {

// A line that waited from the last run, and whether the file holds it already.
struct TWaiting {
    const std::string* Text;  // without its line end: its key in the lookup, which keeps it in place
    TConnectionRecord Record;
    bool Written = false;
};

}  // namespace

std::vector<TConnectionRecord> THistoryLog::TakePending() {
    std::vector<TConnectionRecord> taken;
    if (pendingTaken_ || pendingFile_ == nullptr) return taken;
    pendingTaken_ = true;
    // Each line once, found by a lookup rather than by a search through those before it (a
    // file of many thousands held the start for minutes), and so is each line of the file.
    std::vector<TWaiting> waiting;
    std::unordered_map<std::string, std::size_t> byText;
    THistoryReader pending([&](const THistoryLine& line) {
        if (!line.Record) return;
        const auto [at, added] = byText.try_emplace(std::string(line.Text), waiting.size());
        if (added) waiting.push_back({&at->first, *line.Record});
    });
    pendingRead_ = pendingFile_->Read([&](std::string_view piece) { pending.Feed(piece); });
    pendingKept_ = !pendingRead_ || pending.Size() > 0;
    if (!waiting.empty()) {
        // Written after all by a run that ended before it could say so.
        THistoryReader held([&](const THistoryLine& line) {
            if (!line.Record) return;
            if (const auto found = byText.find(std::string(line.Text)); found != byText.end())
                waiting[found->second].Written = true;
        });
        file_.Read([&](std::string_view piece) { held.Feed(piece); });
    }
    // The last run's lines go before this run's that wait.
    std::string lines;
    for (const TWaiting& line : waiting) {
        if (line.Written) continue;
        lines += *line.Text;
        lines += "\r\n";
        taken.push_back(line.Record);
    }
    pending_.insert(0, lines);
    Flush();
    return taken;
}

bool THistoryLog::Append(const TConnectionRecord& record) {
    pending_ += HistoryLine(record);
    return Flush();
}

// Whatever the file ends with decides what goes first: a new (or emptied) file gets the
// header, and a torn last line its line end, so that it stays one unreadable line and the
// next record is not glued to it. After a failed write the end is looked at afresh: the
// write may have left part of itself.
bool THistoryLog::Flush() {
    if (!pending_.empty()) {
        if (tail_ == TTail::Unknown) {
            const std::optional<std::string> tail = file_.Tail();
            if (!tail) return false;
            Look(tail->empty() ? '\0' : tail->back(), !tail->empty());
        }
        std::string bytes;
        if (tail_ == TTail::Nothing) bytes = kHistoryFileStart;
        if (tail_ == TTail::Torn) bytes = "\r\n";
        bytes += pending_;
        if (!file_.Append(bytes)) {
            tail_ = TTail::Unknown;
            return false;
        }
        tail_ = TTail::LineEnd;
        pending_.clear();
    }
    // What waited beside the file is in it now. Should the pending file stay, the next
    // start finds its lines in the file and does not write them again.
    if (pendingKept_ && pendingRead_ && pendingFile_->Remove()) pendingKept_ = false;
    return true;
}

// A pending file not taken in yet, or that could not be read, may hold lines of an earlier
// run: these are added to, not replaced.
bool THistoryLog::Keep() {
    if (pending_.empty()) return true;
    if (pendingFile_ == nullptr) return false;
    const bool kept = pendingRead_ ? pendingFile_->Replace(pending_) : pendingFile_->Append(pending_);
    if (kept) pendingKept_ = true;
    return kept;
}

}  // namespace quorvel
