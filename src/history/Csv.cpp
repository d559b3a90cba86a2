#include "history/Csv.h"

#include <array>
#include <cstring>

#include "settings/Durations.h"

namespace quorvel {

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
// Beyond any zone there is: offsets run from -12:00 to +14:00.
constexpr std::int32_t kMaxOffset = 18 * 60 * 60;
// A router's name or an address has no need of more; a longer one is cut at a character.
constexpr std::size_t kMaxCell = 256;
constexpr std::size_t kColumns = 9;
const char kBom[] = "\xEF\xBB\xBF";
// What makes a spreadsheet take a cell for a formula, and the quote that guards it.
const char kFormulaStarts[] = "=+-@\t\r'";

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::int64_t DaysInMonth(std::int64_t y, std::int64_t m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Exactly `count` digits at text[at...]; false otherwise.
bool Digits(std::string_view text, std::size_t at, std::size_t count, std::int64_t& value) {
    if (text.size() < at + count) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool EndOfWord(std::string_view word, TConnectionEnd& end) {
    for (TConnectionEnd e : {TConnectionEnd::Cut, TConnectionEnd::Dropped, TConnectionEnd::Running,
                             TConnectionEnd::RouterReconnect, TConnectionEnd::Long}) {
        if (word == EndedWords(e)) {
            end = e;
            return true;
        }
    }
    return false;
}

const char* TimedByWord(TTimedBy by) { return by == TTimedBy::Router ? "router" : "this computer"; }

// The length of the UTF-8 sequence at text[i], or 0 when it is not a valid one (overlong,
// a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    std::uint32_t code = 0, min = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2, code = c & 0x1Fu, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, code = c & 0x0Fu, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, code = c & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// The cell as written to the file: quoted where RFC 4180 asks for it.
void AppendCell(std::string& line, std::string_view cell) {
    if (cell.find_first_of(",\"") == std::string_view::npos) {
        line += cell;
        return;
    }
    line += '"';
    for (char c : cell) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

// The first kColumns cells of a line (RFC 4180), or false when its quotes are not closed
// or something follows a closing quote. The cells beyond are checked the same way but
// kept nowhere: a line of commas costs no string for each.
bool SplitCells(std::string_view line, std::array<std::string, kColumns>& cells, std::size_t& count) {
    count = 0;
    std::size_t i = 0;
    for (;;) {
        // Past ours, a rest without quotes is cells and commas, nothing to check: looked at
        // once, not at each of its cells.
        if (count == kColumns && line.find('"', i) == std::string_view::npos) return true;
        std::string* cell = count < kColumns ? &cells[count] : nullptr;
        if (cell != nullptr) cell->clear();
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        if (cell != nullptr) *cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (cell != nullptr) *cell += line[i];
                ++i;
            }
            if (i < line.size() && line[i] != ',') return false;
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            const std::string_view text = line.substr(i, end - i);
            if (text.find('"') != std::string_view::npos) return false;
            if (cell != nullptr) cell->assign(text);
            i = end;
        }
        ++count;
        if (i >= line.size()) return true;
        ++i;  // the comma
    }
}

// A text cell as read: the guarding quote taken off again.
std::string ReadCell(const std::string& cell) {
    if (cell.size() >= 2 && cell[0] == '\'' && std::strchr(kFormulaStarts, cell[1]) != nullptr) return cell.substr(1);
    return cell;
}

}  // namespace

const char* EndedWords(TConnectionEnd end) {
    switch (end) {
        case TConnectionEnd::Cut: return "cut";
        case TConnectionEnd::Dropped: return "dropped early";
        case TConnectionEnd::Running: return "still running";
        case TConnectionEnd::RouterReconnect: return "router reconnect";
        case TConnectionEnd::Long: return "ended";
    }
    return "";
}

const char kHistoryFileStart[] =
    "\xEF\xBB\xBF"
    "Start,End,Length,Ended,Start known,Timed by,Router,Address before,Address after\r\n";

std::string IsoTime(std::int64_t utc, std::int32_t offset) {
    const std::int64_t local = utc + offset;
    const std::int64_t days = FloorDiv(local, kDay);
    const std::int64_t second = local - days * kDay;
    std::int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    const std::int32_t off = offset < 0 ? -offset : offset;
    return Padded(y, 4) + '-' + Padded(m, 2) + '-' + Padded(d, 2) + 'T' + Padded(second / 3600, 2) + ':' +
           Padded(second / 60 % 60, 2) + ':' + Padded(second % 60, 2) + (offset < 0 ? '-' : '+') +
           Padded(off / 3600, 2) + ':' + Padded(off / 60 % 60, 2);
}

bool ParseIsoTime(std::string_view text, std::int64_t& utc, std::int32_t& offset) {
    // YYYY-MM-DDTHH:MM:SS, then Z or +HH:MM / -HH:MM.
    std::int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (text.size() < 20 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) || text[7] != '-' ||
        !Digits(text, 8, 2, d) || text[10] != 'T' || !Digits(text, 11, 2, h) || text[13] != ':' ||
        !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59) return false;
    std::int64_t off = 0;
    if (text.size() == 20 && text[19] == 'Z') {
        off = 0;
    } else {
        std::int64_t oh = 0, om = 0;
        if (text.size() != 25 || (text[19] != '+' && text[19] != '-') || !Digits(text, 20, 2, oh) ||
            text[22] != ':' || !Digits(text, 23, 2, om) || om > 59)
            return false;
        off = (oh * 60 + om) * 60;
        if (off > kMaxOffset) return false;
        if (text[19] == '-') off = -off;
    }
    offset = static_cast<std::int32_t>(off);
    utc = DaysFromCivil(y, mo, d) * kDay + (h * 60 + mi) * 60 + s - off;
    return true;
}

std::string SafeCell(std::string_view text) {
    std::string cell;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8Length(text, i);
        std::string_view piece = n == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(i, n);
        const auto c = static_cast<unsigned char>(text[i]);
        // C0 and C1 controls (U+0080..U+009F is C2 80..C2 9F) become blanks: no line break
        // or tab ever reaches the file from outside.
        if (n == 1 && (c < 0x20 || c == 0x7F)) piece = " ";
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) piece = " ";
        if (cell.size() + piece.size() > kMaxCell) break;
        cell += piece;
        i += n == 0 ? 1 : n;
    }
    // Blanks around a name say nothing, and one in front would hide a formula's sign.
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    if (!cell.empty() && std::strchr(kFormulaStarts, cell[0]) != nullptr) cell.insert(0, 1, '\'');
    return cell;
}

std::string HistoryLine(const TConnectionRecord& r) {
    std::string line = IsoTime(r.Start, r.StartOffset);
    line += ',';
    line += IsoTime(r.End, r.EndOffset);
    line += ',';
    line += ClockText(r.Length());
    line += ',';
    line += EndedWords(r.Ended);
    line += r.StartKnown ? ",yes," : ",no,";
    line += TimedByWord(r.TimedBy);
    for (const std::string* text : {&r.Router, &r.AddressBefore, &r.AddressAfter}) {
        line += ',';
        AppendCell(line, SafeCell(*text));
    }
    line += "\r\n";
    return line;
}

std::optional<TConnectionRecord> ParseHistoryLine(std::string_view line) {
    if (line.size() > kHistoryLineCap) return std::nullopt;
    std::array<std::string, kColumns> cells;
    std::size_t count = 0;
    // Columns beyond ours (a later version's) are passed over.
    if (!SplitCells(line, cells, count) || count < kColumns) return std::nullopt;
    TConnectionRecord r;
    if (!ParseIsoTime(cells[0], r.Start, r.StartOffset) || !ParseIsoTime(cells[1], r.End, r.EndOffset) ||
        r.End < r.Start || !EndOfWord(cells[3], r.Ended))
        return std::nullopt;
    if (cells[4] == "yes" || cells[4] == "no") {
        r.StartKnown = cells[4] == "yes";
    } else {
        return std::nullopt;
    }
    if (cells[5] == TimedByWord(TTimedBy::Router)) {
        r.TimedBy = TTimedBy::Router;
    } else if (cells[5] == TimedByWord(TTimedBy::ThisComputer)) {
        r.TimedBy = TTimedBy::ThisComputer;
    } else {
        return std::nullopt;
    }
    r.Router = ReadCell(cells[6]);
    r.AddressBefore = ReadCell(cells[7]);
    r.AddressAfter = ReadCell(cells[8]);
    return r;
}

void THistoryReader::Feed(std::string_view piece) {
    if (piece.empty()) return;
    last_ = piece.back();
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end == std::string_view::npos ? piece.size() : end);
        // Room for the cap and a CR: beyond it the line is over, whatever its end.
        if (!over_ && line_.size() + part.size() > kHistoryLineCap + 1) {
            over_ = true;
            std::string().swap(line_);
        }
        fed_ += part.size();
        if (end == std::string_view::npos) {
            if (!over_) line_ += part;
            return;
        }
        ++fed_;  // the LF
        piece.remove_prefix(end + 1);
        if (over_) {
            Line({}, fed_ - lineStart_);
        } else if (line_.empty()) {
            Line(part, fed_ - lineStart_);  // whole in this piece: no copy
        } else {
            line_ += part;
            Line(line_, fed_ - lineStart_);
        }
        line_.clear();
        over_ = false;
        lineStart_ = fed_;
    }
}

void THistoryReader::Line(std::string_view text, std::uint64_t size) {
    THistoryLine line;
    line.Offset = lineStart_;
    line.Size = size;
    if (!over_) {
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (line.Offset == 0 && text.substr(0, 3) == kBom) text.remove_prefix(3);
        line.Text = text;
        line.Header = text.empty() || (line.Offset == 0 && text.substr(0, 6) == "Start,");
        if (!line.Header) line.Record = ParseHistoryLine(text);
    }
    each_(line);
}

THistoryRead ReadHistory(std::string_view text) {
    THistoryRead read;
    THistoryReader reader([&](const THistoryLine& line) {
        if (line.Record) {
            read.Records.push_back(*line.Record);
        } else if (!line.Header) {
            ++read.Skipped;
        }
    });
    reader.Feed(text);
    read.Torn = reader.Torn();
    return read;
}

bool IsOutdated(const THistoryLine& line, std::int64_t now) {
    return line.Record && line.Record->End < now - kHistoryKeepSeconds;
}

}  // namespace quorvel
