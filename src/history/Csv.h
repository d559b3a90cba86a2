// The history file's format: one UTF-8 CSV line per connection (RFC 4180 quoting, CRLF),
// a header row, times in ISO 8601 with their UTC offset. Spreadsheets open it as it is;
// text that came from the network can never become a formula in one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/Record.h"

namespace quorvel {

// "2026-12-15T04:12:07+01:00": the local time of a UTC instant at the given offset.
std::string IsoTime(std::int64_t utc, std::int32_t offset);
// Reads what IsoTime writes ("Z" for +00:00 too); false for anything else or an
// impossible date.
bool ParseIsoTime(std::string_view text, std::int64_t& utc, std::int32_t& offset);

// How a connection ended, as the file says it: "cut", "dropped early", "still running",
// "router reconnect".
const char* EndedWords(TConnectionEnd end);

// The byte order mark and header row that a new file starts with; Excel takes the file for
// UTF-8 only with the mark.
extern const char kHistoryFileStart[];

// One record's line, with its CRLF.
std::string HistoryLine(const TConnectionRecord& record);
// A line without its line end; nothing when it is not a record's line (the header too).
std::optional<TConnectionRecord> ParseHistoryLine(std::string_view line);

// A text cell as written: control characters as blanks, no blanks around it, valid UTF-8,
// at most a few hundred bytes; a cell that a spreadsheet would take for a formula (= + - @
// tab CR first) behind a single quote, as is a cell that starts with one (so that reading
// takes exactly one off again).
std::string SafeCell(std::string_view text);

struct THistoryRead {
    std::vector<TConnectionRecord> Records;  // in the file's order
    std::size_t Skipped = 0;  // lines that are not records (the header not counted)
    bool Torn = false;        // the last line has no line end: a write that did not finish
};

// A real line is under 300 bytes. One longer than this (its line end not counted) is no
// line of ours: it is skipped unread, never split into cells, so that no file can make
// reading it cost more than its length.
inline constexpr std::size_t kHistoryLineCap = 4096;

// One whole line of a file, as the reader met it.
struct THistoryLine {
    std::uint64_t Offset = 0;  // of its first byte in the file
    std::uint64_t Size = 0;    // its bytes, its line end with them
    std::string_view Text;     // without its line end; empty for a line over the cap
    bool Header = false;       // the header row, or a blank line: neither record nor junk
    std::optional<TConnectionRecord> Record;  // nothing: not a record's line
};

// Reads a file as its pieces come off the disk, in one pass, holding at most one line of
// kHistoryLineCap bytes: each whole line goes to `each` as it ends. A last line without its
// line end (a write that did not finish) is torn, and never handed on.
class THistoryReader {
public:
    using TEach = std::function<void(const THistoryLine&)>;
    explicit THistoryReader(TEach each) : each_(std::move(each)) {}
    void Feed(std::string_view piece);
    // At the end of the file: true when it ends in a torn line.
    bool Torn() const { return !line_.empty() || over_; }
    // The bytes fed so far, and the last of them ('\0' before any).
    std::uint64_t Size() const { return fed_; }
    char Last() const { return last_; }

private:
    void Line(std::string_view text, std::uint64_t size);

    TEach each_;
    std::string line_;  // the line so far, while it is within the cap
    bool over_ = false;  // the line so far is over the cap
    std::uint64_t fed_ = 0;
    std::uint64_t lineStart_ = 0;
    char last_ = '\0';
};

// The records of a whole file. A torn last line is skipped, and so is every line that is
// not a record's.
THistoryRead ReadHistory(std::string_view text);

// How long lines are kept: two years and a leap day, by when their connection ended.
inline constexpr std::int64_t kHistoryKeepSeconds = 731LL * 24 * 60 * 60;

// A line goes from the file at the trim when it is a record's and its connection ended
// more than two years before now. Every other line (one another program added, one of a
// later version, junk) stays as it stands: only what the program can read is its to drop.
bool IsOutdated(const THistoryLine& line, std::int64_t now);

}  // namespace quorvel
