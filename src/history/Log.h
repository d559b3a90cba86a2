// The history file as the program keeps it: read and trimmed at start, a line appended as
// each connection ends. The file itself is reached through a port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/Csv.h"
#include "history/Record.h"

namespace quorvel {

// The file: %LOCALAPPDATA%\Quorvel\history.csv on Windows, a string in the tests.
class IHistoryFile {
public:
    virtual ~IHistoryFile() = default;
    // The whole file; empty when there is none; nothing when it cannot be read.
    virtual std::optional<std::string> Read() = 0;
    // The bytes added at the end and on the disk before it returns, the rest of the file
    // untouched (crash-safe: only ever appended). False when it cannot be written now
    // (another program holds it, the disk is full, ...).
    virtual bool Append(std::string_view bytes) = 0;
    // The whole file replaced by these bytes through a temporary file and a rename, never
    // in place: a crash leaves the old file or the new one. False when it cannot be.
    virtual bool Replace(std::string_view bytes) = 0;
};

class THistoryLog {
public:
    explicit THistoryLog(IHistoryFile& file) : file_(file) {}
    THistoryLog(const THistoryLog&) = delete;
    THistoryLog& operator=(const THistoryLog&) = delete;

    // What the file holds, once what ended more than two years before now is dropped (the
    // file rewritten only then; a rewrite that cannot be done waits for the next start).
    // A file that cannot be read holds nothing.
    THistoryRead Load(std::int64_t now);
    // Adds the record's line (a new file gets the header first). A line that cannot be
    // written now waits, in order, for the next Append or Flush. False while one waits.
    bool Append(const TConnectionRecord& record);
    bool Flush();
    bool Pending() const { return !pending_.empty(); }
    // The file holds something, as last seen.
    bool HasLines() const { return tail_ == TTail::LineEnd || tail_ == TTail::Torn; }

private:
    // What the file ends with, and so what must come before the next line.
    enum class TTail { Unknown, Nothing, LineEnd, Torn };
    void Look(std::string_view text);

    IHistoryFile& file_;
    TTail tail_ = TTail::Unknown;
    std::string pending_;  // whole lines, waiting to be written
};

}  // namespace quorvel
