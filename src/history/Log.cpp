#include "history/Log.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quorvel {

void THistoryLog::Look(char last, bool any) {
    if (!any) {
        tail_ = TTail::Nothing;
    } else {
        tail_ = last == '\n' ? TTail::LineEnd : TTail::Torn;
    }
}

std::vector<std::string> THistoryLog::ReadPending(std::vector<TConnectionRecord>& records) {
    std::vector<std::string> lines;
    if (pendingFile_ == nullptr) return lines;
    // Each line once, found by a lookup rather than by a search through those before it (a
    // file of many thousands held the start for minutes).
    std::unordered_set<std::string> seen;
    THistoryReader reader([&](const THistoryLine& line) {
        if (!line.Record || !seen.emplace(line.Text).second) return;
        lines.emplace_back(line.Text);
        records.push_back(*line.Record);
    });
    pendingRead_ = pendingFile_->Read([&](std::string_view piece) { reader.Feed(piece); });
    pendingKept_ = !pendingRead_ || reader.Size() > 0;
    return lines;
}

THistoryRead THistoryLog::Load(std::int64_t now) {
    std::vector<TConnectionRecord> waiting;
    const std::vector<std::string> lines = ReadPending(waiting);
    std::vector<bool> written(lines.size(), false);
    std::unordered_map<std::string_view, std::size_t> byText;
    for (std::size_t i = 0; i < lines.size(); ++i) byText.emplace(lines[i], i);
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
        // Written after all by a run that ended before it could say so.
        if (const auto found = line.Record ? byText.find(line.Text) : byText.end(); found != byText.end())
            written[found->second] = true;
    });
    if (file_.Read([&](std::string_view piece) { reader.Feed(piece); })) {
        Look(reader.Last(), reader.Size() > 0);
        read.Torn = reader.Torn();
        if (!outdated.empty() && file_.Drop(outdated) && outdatedBytes == reader.Size()) tail_ = TTail::Nothing;
    } else {
        read = {};
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (written[i]) continue;
        pending_ += lines[i];
        pending_ += "\r\n";
        read.Records.push_back(waiting[i]);
    }
    Flush();
    return read;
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

// A pending file that could not be read at start may hold lines of an earlier run: these
// are added to, not replaced.
bool THistoryLog::Keep() {
    if (pending_.empty()) return true;
    if (pendingFile_ == nullptr) return false;
    const bool kept = pendingRead_ ? pendingFile_->Replace(pending_) : pendingFile_->Append(pending_);
    if (kept) pendingKept_ = true;
    return kept;
}

}  // namespace quorvel
