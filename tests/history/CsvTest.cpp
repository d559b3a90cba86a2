/*
 * Checks the CSV form of the connection history from single values up to whole files. Times, cells
 * and lines are compared with fixed texts and, where reading is defined, read back into the same
 * values. On top of that, whole texts go through ReadHistory, and through THistoryReader in pieces
 * of several sizes, to pin which lines become records, which count as skipped and when the end
 * counts as torn. Most record tests start from Sample() and change only the fields they are about,
 * so its values and the literal lines expected here have to change together.
 */
#include "history/Csv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct TTimeCase {
    // Seconds since 1970 in UTC; negative before it, as the -1 row shows.
    std::int64_t Utc;
    // Seconds east of UTC, added to Utc to get the clock time in Text: 1797304327 is 03:12:07 UTC,
    // and 3600 makes it 04:12:07+01:00.
    std::int32_t Offset;
    const char* Text;
};

// Each both ways: offsets east, west, of quarter hours and at the ends of the range; a leap
// day; a date that the offset moves into another year; before 1970.
const TTimeCase kTimes[] = {
    {0, 0, "1970-01-01T00:00:00+00:00"},
    {1797304327, 3600, "2026-12-15T04:12:07+01:00"},
    {1835494199, -(3 * 3600 + 1800), "2028-02-29T23:59:59-03:30"},
    {1798759800, 3600, "2027-01-01T00:30:00+01:00"},
    {1782790200, 5 * 3600 + 45 * 60, "2026-06-30T09:15:00+05:45"},
    {1798671600, 14 * 3600, "2026-12-31T13:00:00+14:00"},
    {-1, 0, "1969-12-31T23:59:59+00:00"},
    {253402300799, 0, "9999-12-31T23:59:59+00:00"},
};

TEST(HistoryTimeTest, WrittenAndReadInIso8601WithTheOffset) {
    for (const TTimeCase& c : kTimes) {
        EXPECT_EQ(IsoTime(c.Utc, c.Offset), c.Text);
        // Both start at a value no row expects, so a parse that returns true without setting them
        // fails even on the row of zeros.
        std::int64_t utc = 7;
        std::int32_t offset = 7;
        ASSERT_TRUE(ParseIsoTime(c.Text, utc, offset)) << c.Text;
        EXPECT_EQ(utc, c.Utc) << c.Text;
        EXPECT_EQ(offset, c.Offset) << c.Text;
    }
    // The Z form is read but not written: the same instant comes back from IsoTime as +00:00. The
    // offset starts at 7 to show that Z sets it to 0.
    std::int64_t utc = 0;
    std::int32_t offset = 7;
    ASSERT_TRUE(ParseIsoTime("2026-12-15T03:12:07Z", utc, offset));
    EXPECT_EQ(utc, 1797304327);
    EXPECT_EQ(offset, 0);
}

// Nearly every text is one step away from a valid time: a missing offset, a blank for the T, a
// sign in the year, a lower-case z, a field just past its range. Second 60 is refused too, so leap
// seconds have no form here.
TEST(HistoryTimeTest, AnythingElseIsNoTime) {
    for (const char* text : {
             "", "2026-12-15", "2026-12-15T04:12:07", "2026-12-15 04:12:07+01:00", "2026-12-15T04:12:07+0100",
             "2026-12-15T04:12:07+1:00", "2026-12-15T04:12:07+01:00 ", "2026-12-15T04:12:07+19:00",
             "2026-12-15T04:12:07+01:60", "2026-02-29T00:00:00+00:00", "2100-02-29T00:00:00+00:00",
             "2026-13-01T00:00:00+00:00", "2026-00-01T00:00:00+00:00", "2026-04-31T00:00:00+00:00",
             "2026-12-15T24:00:00+00:00", "2026-12-15T23:60:00+00:00", "2026-12-15T23:59:60+00:00",
             "2026-12-15T04:12:0x+01:00", "+026-12-15T04:12:07+01:00", "2026-12-15T04:12:07z"}) {
        std::int64_t utc = 0;
        std::int32_t offset = 0;
        EXPECT_FALSE(ParseIsoTime(text, utc, offset)) << text;
    }
    // The counterpart to 2100 above: a century year has a leap day only when 400 divides it, so
    // 2000 passes and 2100 does not.
    std::int64_t utc = 0;
    std::int32_t offset = 0;
    EXPECT_TRUE(ParseIsoTime("2000-02-29T00:00:00+00:00", utc, offset));
}

TConnectionRecord Sample() {
    TConnectionRecord r;
    // Two seconds short of a day: 86398 seconds, which the Length column shows as 23:59:58.
    r.Start = 1797304327 - 86400 + 2;
    r.StartOffset = 3600;
    r.End = 1797304327;
    r.EndOffset = 3600;
    r.Ended = TConnectionEnd::Cut;
    r.TimedBy = TTimedBy::Router;
    r.Router = "FRITZ!Box 7590";
    r.AddressBefore = "203.0.113.7";
    r.AddressAfter = "198.51.100.23";
    return r;
}

TEST(HistoryLineTest, OneConnectionOneLine) {
    EXPECT_EQ(std::string(kHistoryFileStart),
              "\xEF\xBB\xBFStart,End,Length,Ended,Start known,Timed by,Router,Address before,Address after\r\n");
    EXPECT_EQ(HistoryLine(Sample()),
              "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,yes,router,FRITZ!Box 7590,"
              "203.0.113.7,198.51.100.23\r\n");
    // TimedBy, Router and both addresses keep their defaults, which come out as "this computer"
    // and three empty cells.
    TConnectionRecord r;
    r.Start = 1797304327;
    r.StartOffset = 3600;
    r.End = 1797304327 + 7200;  // across a change to summer time: each end its own offset
    // Length comes from the UTC seconds, not from the clock times: 04:12:07+01:00 to
    // 07:12:07+02:00 looks like three hours but is 7200 seconds, written 2:00:00 with the hours
    // unpadded.
    r.EndOffset = 7200;
    r.Ended = TConnectionEnd::Running;
    r.StartKnown = false;
    EXPECT_EQ(HistoryLine(r), "2026-12-15T04:12:07+01:00,2026-12-15T07:12:07+02:00,2:00:00,still running,no,"
                              "this computer,,,\r\n");
    r.Ended = TConnectionEnd::Dropped;
    // The commas on both sides make sure the words fill a whole cell and are not just part of one.
    EXPECT_NE(HistoryLine(r).find(",dropped early,"), std::string::npos);
    r.Ended = TConnectionEnd::RouterReconnect;
    EXPECT_NE(HistoryLine(r).find(",router reconnect,"), std::string::npos);
}

// SafeCell deals with the content of a cell only. The quotes in the HYPERLINK case come out
// undoubled, because CSV quoting is a separate matter that the round trip below covers.
TEST(HistoryLineTest, NetworkTextNeverBecomesAFormula) {
    struct TCase {
        std::string Text, Cell;
    };
    // Both long texts are 300 bytes, over the 256 a cell keeps. The limit counts bytes, not
    // characters: of the 150 accented letters, 128 remain.
    const std::string longName(300, 'x');
    std::string accents;
    for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";  // é, two bytes each
    const TCase cases[] = {
        {"FRITZ!Box 7590", "FRITZ!Box 7590"},
        {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
        {"+1", "'+1"},
        {"-1+2", "'-1+2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1+1", "'=1+1"},            // a tab is a blank, and blanks around go
        {"\r=1+1", "'=1+1"},
        {"  =1+1  ", "'=1+1"},
        {"'quoted", "''quoted"},         // so that reading takes exactly one quote off
        {"a=b", "a=b"},
        {"line\r\nbreak", "line  break"},
        {"bell\x07", "bell"},
        {"next\xC2\x85line", "next line"},  // C1 control NEL
        {"\xCE\xA9mega \xE2\x82\xAC", "\xCE\xA9mega \xE2\x82\xAC"},
        {"bad\xFF", "bad\xEF\xBF\xBD"},
        {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"over\xC0\xAF", "over\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate\xED\xA0\x80", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {longName, longName.substr(0, 256)},
        {accents, accents.substr(0, 256)},
    };
    // Invalid UTF-8 gets one replacement character per bad byte, so the two bytes of the
    // unfinished sequence in "cut" become two of them.
    for (const TCase& c : cases) EXPECT_EQ(SafeCell(c.Text), c.Cell) << c.Text;
}

// Names that need the apostrophe, CSV quotes or both have to come back exactly, so the reader must
// undo the two in the reverse order of writing.
TEST(HistoryLineTest, EveryRecordReadsBackAsWritten) {
    std::vector<TConnectionRecord> records;
    for (const char* name : {"=cmd|' /C calc'!A0", "a,\"b\",c", "'", "''x", "-", "\xCE\xA9", ""}) {
        TConnectionRecord r = Sample();
        r.Router = name;
        r.AddressBefore = name;
        records.push_back(r);
    }
    // Records 1 to 6 each vary another field as well, so that the enum words, the yes/no cell and
    // a negative offset make the round trip too; record 0 differs from the sample in its names
    // alone.
    records[1].StartKnown = false;
    records[2].TimedBy = TTimedBy::ThisComputer;
    records[3].Ended = TConnectionEnd::RouterReconnect;
    records[4].Ended = TConnectionEnd::Running;
    records[5].Ended = TConnectionEnd::Dropped;
    records[6].EndOffset = -7 * 3600;
    records[6].Ended = TConnectionEnd::Long;
    for (const TConnectionRecord& r : records) {
        std::string line = HistoryLine(r);
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
        // ParseHistoryLine takes a line without its line end, so the two bytes just checked come
        // off first.
        line.resize(line.size() - 2);
        EXPECT_EQ(ParseHistoryLine(line), r) << line;
    }
}

std::string Line(const TConnectionRecord& r) { return HistoryLine(r); }

TEST(HistoryReadTest, TornLastLineAndMalformedLinesAreSkipped) {
    TConnectionRecord a = Sample(), b = Sample();
    // One day later, so that a and b can be told apart and their order in the result shows.
    b.Start += 86400, b.End += 86400;
    const std::string good = Line(a);
    // Apart from the first and last, these are the sample's line with a single thing wrong, so
    // each one tests its own reason for refusal.
    const std::string bad[] = {
        "nonsense\r\n",
        "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,yes,router,x,y\r\n",  // a column short
        "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,maybe,router,x,y,z\r\n",
        "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,snipped,yes,router,x,y,z\r\n",
        "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,yes,modem,x,y,z\r\n",
        "2026-12-16T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,yes,router,x,y,z\r\n",  // ends first
        "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,yes,router,\"x,y,z\r\n",
        "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,yes,router,\"x\"y,y,z\r\n",
        "2026-12-14T04:12:09+01:00,2026-12-15T04:12:07+01:00,23:59:58,cut,yes,router,x\"y,y,z\r\n",
        "2026-12-14T04:12:09+01:00;2026-12-15T04:12:07+01:00;23:59:58;cut;yes;router;x;y;z\r\n",
    };
    std::string file = kHistoryFileStart + good;
    for (const std::string& line : bad) file += line;
    // The blank line before b is not counted: Skipped below equals the number of bad lines
    // exactly.
    file += "\r\n" + Line(b);
    // The first time and its comma take 26 bytes, so 40 ends inside the second time, after
    // "2026-12-15T04:".
    const std::string torn = Line(a).substr(0, 40);

    THistoryRead read = ReadHistory(file + torn);
    EXPECT_EQ(read.Records, (std::vector<TConnectionRecord>{a, b}));
    // The torn tail is reported by Torn alone and does not add to Skipped.
    EXPECT_EQ(read.Skipped, std::size(bad));
    EXPECT_TRUE(read.Torn);

    // Torn just before its line end: the last field may be cut short, so it still goes.
    read = ReadHistory(file + Line(a).substr(0, Line(a).size() - 2));
    EXPECT_EQ(read.Records.size(), 2u);
    EXPECT_TRUE(read.Torn);

    read = ReadHistory(file);
    EXPECT_EQ(read.Records.size(), 2u);
    EXPECT_FALSE(read.Torn);
}

TEST(HistoryReadTest, WithoutMarkOrHeaderOrCarriageReturnsAndWithColumnsOfALaterVersion) {
    TConnectionRecord a = Sample();
    std::string line = Line(a);
    // Erases from the carriage return to the end, leaving the bare line.
    line.erase(line.size() - 2);
    const std::string lf = line + "\n" + line + ",later,columns\n";
    THistoryRead read = ReadHistory(lf);
    EXPECT_EQ(read.Records, (std::vector<TConnectionRecord>{a, a}));
    EXPECT_EQ(read.Skipped, 0u);
    EXPECT_EQ(ReadHistory("").Records.size(), 0u);
    // The header is recognised as such and is not a skipped line, even when nothing follows it.
    EXPECT_EQ(ReadHistory(kHistoryFileStart).Skipped, 0u);
}

// What the reader hands on must not depend on how the disk cut the file into pieces.
TEST(HistoryReaderTest, TheSameLinesWhateverPiecesTheFileComesIn) {
    const TConnectionRecord a = Sample();
    const std::string longLine = std::string(kHistoryLineCap + 1, ',');  // one byte over
    // Pads the sample's line with commas to exactly the cap. The cap counts the text without its
    // line end, so this line is still read with "\r\n" after it.
    const std::string capLine = Line(a).substr(0, Line(a).size() - 2) + std::string(kHistoryLineCap - Line(a).size() + 2, ',');
    ASSERT_EQ(capLine.size(), kHistoryLineCap);
    const std::string file = kHistoryFileStart + Line(a) + longLine + "\r\n" + capLine + "\r\n\r\n" + "junk\n" +
                             Line(a) + "torn";
    struct TSeen {
        std::uint64_t Offset, Size;
        std::string Text;
        bool Header, Record;
        bool operator==(const TSeen&) const = default;
    };
    // Size includes the line end, and for the first line the byte order mark, while Text has
    // neither. Each offset is therefore the previous offset plus its size; the later ones are
    // counted back from the end, past the 4 bytes of "torn".
    const std::vector<TSeen> expected = {
        {0, std::strlen(kHistoryFileStart), "Start,End,Length,Ended,Start known,Timed by,Router,Address before,Address after", true, false},
        {std::strlen(kHistoryFileStart), Line(a).size(), Line(a).substr(0, Line(a).size() - 2), false, true},
        {std::strlen(kHistoryFileStart) + Line(a).size(), longLine.size() + 2, "", false, false},  // over the cap: unread
        {std::strlen(kHistoryFileStart) + Line(a).size() + longLine.size() + 2, capLine.size() + 2, capLine, false, true},
        {file.size() - 4 - Line(a).size() - 5 - 2, 2, "", true, false},  // blank
        {file.size() - 4 - Line(a).size() - 5, 5, "junk", false, false},
        {file.size() - 4 - Line(a).size(), Line(a).size(), Line(a).substr(0, Line(a).size() - 2), false, true},
    };
    // Pieces of one byte split the mark and every "\r\n"; the last size feeds the whole file at
    // once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}, file.size()}) {
        std::vector<TSeen> seen;
        THistoryReader reader([&](const THistoryLine& line) {
            seen.push_back({line.Offset, line.Size, std::string(line.Text), line.Header, line.Record.has_value()});
        });
        for (std::size_t at = 0; at < file.size(); at += piece) reader.Feed(std::string_view(file).substr(at, piece));
        EXPECT_EQ(seen, expected) << "pieces of " << piece;
        // The torn tail is not handed on as a line, yet Size counts it and Last is its final byte.
        EXPECT_TRUE(reader.Torn());
        EXPECT_EQ(reader.Size(), file.size());
        EXPECT_EQ(reader.Last(), 'n');
    }
}

// A line of a million commas is not split into a million cells: it is over the cap and
// skipped whole; the same line cut to the cap is read, and refused, with its cells beyond
// the ninth checked but kept nowhere.
TEST(HistoryReaderTest, ALineOverTheCapIsSkippedUnreadAndNoLineCostsMoreThanItsLength) {
    const std::string commas(1 << 20, ',');
    // Over a million bytes without a line end: the cap holds for a direct call as well as through
    // the reader.
    EXPECT_FALSE(ParseHistoryLine(commas));
    THistoryRead read = ReadHistory(kHistoryFileStart + commas + "\r\n" + commas + "\r\n");
    EXPECT_EQ(read.Skipped, 2u);
    EXPECT_TRUE(read.Records.empty());

    TConnectionRecord a = Sample();
    std::string line = Line(a).substr(0, Line(a).size() - 2);
    // Exactly at the cap, so length is no reason to refuse it.
    line += std::string(kHistoryLineCap - line.size(), ',');
    EXPECT_EQ(ParseHistoryLine(line), a) << "commas beyond the ninth cell are a later version's columns";
    // Replacing the last comma keeps the length at the cap, so the refusal can only come from the
    // quote, which opens the final cell and is not closed.
    line.back() = '"';
    EXPECT_FALSE(ParseHistoryLine(line)) << "a quote unclosed in a column beyond ours still makes it unreadable";
}

}  // namespace
}  // namespace quorvel
