#include "history/Log.h"

namespace quorvel {

void THistoryLog::Look(std::string_view text) {
    if (text.empty()) {
        tail_ = TTail::Nothing;
    } else {
        tail_ = text.back() == '\n' ? TTail::LineEnd : TTail::Torn;
    }
}

THistoryRead THistoryLog::Load(std::int64_t now) {
    const std::optional<std::string> text = file_.Read();
    if (!text) return {};
    Look(*text);
    const std::optional<std::string> trimmed = TrimHistory(*text, now);
    if (!trimmed) return ReadHistory(*text);
    if (file_.Replace(*trimmed)) Look(*trimmed);
    THistoryRead read = ReadHistory(*trimmed);
    read.Torn = tail_ == TTail::Torn;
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
    if (pending_.empty()) return true;
    if (tail_ == TTail::Unknown) {
        const std::optional<std::string> text = file_.Read();
        if (!text) return false;
        Look(*text);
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
    return true;
}

}  // namespace quorvel
