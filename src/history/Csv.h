// The history file's format: one UTF-8 CSV line per connection (RFC 4180 quoting, CRLF),
// a header row, times in ISO 8601 with their UTC offset. Spreadsheets open it as it is;
// text that came from the network can never become a formula in one.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The records of a whole file. A torn last line is skipped, and so is every line that is
// not a record's.
THistoryRead ReadHistory(std::string_view text);

// How long lines are kept: two years and a leap day, by when their connection ended.
inline constexpr std::int64_t kHistoryKeepSeconds = 731LL * 24 * 60 * 60;

// The file without the lines whose connection ended more than two years before now, and
// without torn or unreadable lines: nothing when no record is old enough to go (then the
// file is left as it is).
std::optional<std::string> TrimHistory(std::string_view text, std::int64_t now);

}  // namespace quorvel
