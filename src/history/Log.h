// The history file as the program keeps it: read and trimmed at start, a line appended as
// each connection ends. The file itself is reached through a port.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/Csv.h"
#include "history/Record.h"

namespace quorvel {

// Bytes of a file: from Offset, Size of them.
struct TByteRange {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

// The file: %LOCALAPPDATA%\Quorvel\history.csv on Windows, a string in the tests.
class IHistoryFile {
public:
    virtual ~IHistoryFile() = default;
    // The whole file from its start, handed on in pieces as they are read, so that no file
    // is ever held whole; no piece when there is none. False when it cannot be read.
    virtual bool Read(const std::function<void(std::string_view)>& each) = 0;
    // The file's last byte; empty when it is empty or there is none; nothing when it
    // cannot be read.
    virtual std::optional<std::string> Tail() = 0;
    // The bytes added at the end and on the disk before it returns, the rest of the file
    // untouched (crash-safe: only ever appended). False when it cannot be written now
    // (another program holds it, the disk is full, ...).
    virtual bool Append(std::string_view bytes) = 0;
    // The whole file replaced by these bytes through a temporary file and a rename, never
    // in place: a crash leaves the old file or the new one. False when it cannot be.
    virtual bool Replace(std::string_view bytes) = 0;
    // The file without these ranges of it (in order, as a Read found them), through a
    // temporary file and a rename as Replace; what was appended since the read is kept.
    virtual bool Drop(const std::vector<TByteRange>& ranges) = 0;
    // The file gone; true when there is none afterwards.
    virtual bool Remove() = 0;
};

class THistoryLog {
public:
    // pending: where lines that the file refused at the end wait for the next start
    // (history-pending.csv beside the file); nullptr: nowhere.
    explicit THistoryLog(IHistoryFile& file, IHistoryFile* pending = nullptr) : file_(file), pendingFile_(pending) {}
    THistoryLog(const THistoryLog&) = delete;
    THistoryLog& operator=(const THistoryLog&) = delete;

    // What the file holds, in one pass over it; what ended more than two years before now
    // is dropped from it (the file rewritten only then; a rewrite that cannot be done waits
    // for the next start), and every line it cannot read stays. A file that cannot be read
    // holds nothing. What it costs grows with the file's length alone: no line is split
    // beyond kHistoryLineCap bytes, none is held whole.
    THistoryRead Load(std::int64_t now);
    // After Load, the start's second step: the lines that waited from the last run, each
    // once and in their order, appended before any line of this run that waits (those the
    // file holds already are not); their records. The file is read again only when lines
    // wait, and each step costs what the two files' lengths add up to. Lines that cannot
    // be written wait on as this run's do. Once: later calls take nothing.
    std::vector<TConnectionRecord> TakePending();
    // Adds the record's line (a new file gets the header first). A line that cannot be
    // written now waits, in order, for the next Append or Flush. False while one waits.
    bool Append(const TConnectionRecord& record);
    bool Flush();
    bool Pending() const { return !pending_.empty(); }
    // At the end of the program: the lines that wait kept beside the file for the next
    // start. False when they cannot be (they are lost then).
    bool Keep();
    // The file holds something, as last seen.
    bool HasLines() const { return tail_ == TTail::LineEnd || tail_ == TTail::Torn; }

private:
    // What the file ends with, and so what must come before the next line.
    enum class TTail { Unknown, Nothing, LineEnd, Torn };
    void Look(char last, bool any);

    IHistoryFile& file_;
    IHistoryFile* pendingFile_;
    bool pendingTaken_ = false;
    bool pendingKept_ = false;  // the pending file holds lines, or may
    bool pendingRead_ = false;  // its lines were taken (or there was none): it may be replaced
    TTail tail_ = TTail::Unknown;
    std::string pending_;  // whole lines, waiting to be written
};

}  // namespace quorvel
