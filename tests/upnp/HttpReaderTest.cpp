// An HTTP response read as it arrives: each case whole, and cut in two at every place a
// network could cut it, gives the same outcome.
#include "upnp/HttpReader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// Runs a table of HTTP responses through THttpReader and compares outcome, status and body with
// what each case expects. Read plays the network: it feeds pieces in order until the reader gives
// an outcome, and reports the close if none came. The table test hands over the same bytes whole,
// in two pieces and one by one, so a result that depends on where the reads fall shows up as a
// mismatch. Two further tests look at a long run of interim responses under the client's head cap,
// and at when Started() turns true.
struct TRead {
    // Left implicit on purpose: the table's {THttpOutcome::TooLong} and Read's braced returns both
    // rely on it. A failure names its outcome alone and takes status 0 and an empty body from the
    // defaults.
    TRead(THttpOutcome outcome, int status = 0, std::string body = {})
        : Outcome(outcome), Status(status), Body(std::move(body)) {}

    THttpOutcome Outcome;
    int Status;
    std::string Body;

    // Compares all three members, so a failure equals its expected row only while both keep the
    // default status and body.
    bool operator==(const TRead&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in TRead's namespace;
// otherwise a mismatch would print as raw bytes. The outcome appears as its number.
void PrintTo(const TRead& read, std::ostream* out) {
    *out << "outcome " << static_cast<int>(read.Outcome) << ", status " << read.Status << ", body \"" << read.Body
         << "\"";
}

// Feeds the pieces in turn; once they are all in and more is still needed, the device closes.
TRead Read(const std::vector<std::string>& pieces, std::size_t maxBody, std::size_t maxHead) {
    // A new reader for each call, so nothing parsed in one cut carries over into the next.
    THttpReader reader(maxBody, maxHead);
    std::optional<THttpOutcome> outcome;
    for (const std::string& piece : pieces) {
        // An empty optional means the reader needs more bytes; a value ends the reading.
        outcome = reader.Feed(piece.data(), piece.size());
        // Later pieces are not fed once there is an outcome. With "Content-Length: 5" and a cut
        // right after "hello", the piece ", world" never reaches the reader, yet the result must
        // equal that of the whole response.
        if (outcome) break;
    }
    // The close settles what the bytes alone could not: a body without a length becomes Complete
    // here, while five bytes of a promised six become CutShort.
    if (!outcome) outcome = reader.Closed();
    // Status and body are left out for a failure, even if the status line had already been read,
    // so failing rows need to state the outcome only.
    if (*outcome != THttpOutcome::Complete) return {*outcome};
    return {*outcome, reader.Status(), reader.Body()};
}

// The status line alone, 17 bytes with its line end. A case adds its headers and the blank line,
// or just "\r\n" for a head without headers.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
// A whole interim response of 25 bytes, blank line included, so copies can be strung together in
// front of the real one.
const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Filled in by position, so the order of the members matters. The rows give the first three values
// and leave both caps at their defaults.
struct TCase {
    const char* name;
    std::string response;
    TRead expected;
    // Rows on both sides of this cap depend on its value. Chunk sizes are hex: 32 and 32 are 50 +
    // 50 = 100 bytes and pass, while 32 and 33 announce 50 + 51 = 101 and give TooLong before any
    // byte of the second chunk arrives.
    std::size_t maxBody = 100;
    // For the row at the cap, 17 bytes of kOk, 3 of "X: " and 180 of 'h' make 200; one more 'h'
    // gives TooLong. Eight interim responses also come to 200 bytes and pass with a final status
    // line after them, so that line is not added to their sum; a ninth makes 225 and gives
    // NotHttp.
    std::size_t maxHead = 200;
};

// Must stay below kOk and kContinue: these strings are built at start-up in order of definition,
// and the rows copy them. Some rows also fix which verdict wins: a long non-HTTP text is NotHttp
// rather than TooLong, and "HTT" followed by the close is NotHttp rather than CutShort. The size
// line of 1100 zeros has no line end and still gives NotHttp, so an endless line may not pass as
// merely cut short.
const TCase kCases[] = {
    // framed by its length
    {"a length", kOk + "Content-Length: 5\r\n\r\nhello", {THttpOutcome::Complete, 200, "hello"}},
    {"a length, more after it", kOk + "Content-Length: 5\r\n\r\nhello, world", {THttpOutcome::Complete, 200, "hello"}},
    {"a length of zero", kOk + "Content-Length: 0\r\n\r\n", {THttpOutcome::Complete, 200, ""}},
    {"a length, header names in any case, blanks around",
     kOk + "CONTENT-length:   3  \r\nServer: x\r\n\r\nabc", {THttpOutcome::Complete, 200, "abc"}},
    {"the same length twice", kOk + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nab", {THttpOutcome::Complete, 200, "ab"}},
    {"a length at the cap", kOk + "Content-Length: 100\r\n\r\n" + std::string(100, 'x'),
     {THttpOutcome::Complete, 200, std::string(100, 'x')}},
    {"a length beyond the cap", kOk + "Content-Length: 101\r\n\r\n" + std::string(101, 'x'), {THttpOutcome::TooLong}},
    {"a huge length", kOk + "Content-Length: 999999999999999999\r\n\r\n", {THttpOutcome::TooLong}},
    {"a length cut short", kOk + "Content-Length: 6\r\n\r\nhello", {THttpOutcome::CutShort}},
    {"two lengths", kOk + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", {THttpOutcome::NotHttp}},
    {"a length that is not a number", kOk + "Content-Length: 3a\r\n\r\nabc", {THttpOutcome::NotHttp}},
    {"a negative length", kOk + "Content-Length: -1\r\n\r\n", {THttpOutcome::NotHttp}},
    {"a length beyond 18 digits", kOk + "Content-Length: 0000000000000000001\r\n\r\nx", {THttpOutcome::NotHttp}},
    // chunked
    {"chunked", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n",
     {THttpOutcome::Complete, 200, "hello, world"}},
    {"chunked, extensions, hex in capitals, trailers",
     kOk + "Transfer-Encoding: Chunked\r\n\r\nA;name=x\r\n0123456789\r\n0\r\nX-Trailer: 1\r\n\r\n",
     {THttpOutcome::Complete, 200, "0123456789"}},
    {"chunked beats a length", kOk + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
     {THttpOutcome::Complete, 200, "ab"}},
    {"chunked, at the cap", kOk + "Transfer-Encoding: chunked\r\n\r\n32\r\n" + std::string(50, 'x') + "\r\n32\r\n" +
                                std::string(50, 'y') + "\r\n0\r\n\r\n",
     {THttpOutcome::Complete, 200, std::string(50, 'x') + std::string(50, 'y')}},
    {"chunked, beyond the cap", kOk + "Transfer-Encoding: chunked\r\n\r\n32\r\n" + std::string(50, 'x') + "\r\n33\r\n",
     {THttpOutcome::TooLong}},
    {"chunked, a size beyond 15 digits", kOk + "Transfer-Encoding: chunked\r\n\r\n1000000000000000\r\n",
     {THttpOutcome::NotHttp}},
    {"chunked, a size that is not hex", kOk + "Transfer-Encoding: chunked\r\n\r\n5g\r\nhello\r\n0\r\n\r\n",
     {THttpOutcome::NotHttp}},
    {"chunked, an empty size", kOk + "Transfer-Encoding: chunked\r\n\r\n\r\n", {THttpOutcome::NotHttp}},
    {"chunked, no line end after the data", kOk + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
     {THttpOutcome::NotHttp}},
    {"chunked, a size line without end", kOk + "Transfer-Encoding: chunked\r\n\r\n" + std::string(1100, '0'),
     {THttpOutcome::NotHttp}},
    {"chunked, an extension up to the line's cap",
     kOk + "Transfer-Encoding: chunked\r\n\r\n2;" + std::string(kMaxHttpLine - 2, 'e') + "\r\nab\r\n0\r\n\r\n",
     {THttpOutcome::Complete, 200, "ab"}},
    {"chunked, an extension beyond the line's cap",
     kOk + "Transfer-Encoding: chunked\r\n\r\n2;" + std::string(kMaxHttpLine - 1, 'e') + "\r\nab\r\n0\r\n\r\n",
     {THttpOutcome::NotHttp}},
    {"chunked, a trailer beyond the line's cap",
     kOk + "Transfer-Encoding: chunked\r\n\r\n0\r\nX: " + std::string(kMaxHttpLine - 2, 't') + "\r\n\r\n",
     {THttpOutcome::NotHttp}},
    {"chunked, a trailer without end", kOk + "Transfer-Encoding: chunked\r\n\r\n0\r\n" + std::string(1100, 't'),
     {THttpOutcome::NotHttp}},
    {"chunked, cut short", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", {THttpOutcome::CutShort}},
    {"chunked, no last chunk", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", {THttpOutcome::CutShort}},
    // until the close
    {"to the close", kOk + "Server: x\r\n\r\nall of it", {THttpOutcome::Complete, 200, "all of it"}},
    {"to the close, nothing", kOk + "\r\n", {THttpOutcome::Complete, 200, ""}},
    {"to the close, beyond the cap", kOk + "\r\n" + std::string(101, 'x'), {THttpOutcome::TooLong}},
    // the status line
    {"any status", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 1\r\n\r\nx", {THttpOutcome::Complete, 500, "x"}},
    {"no reason phrase", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", {THttpOutcome::Complete, 404, ""}},
    {"HTTP/1.0", "HTTP/1.0 200 OK\r\n\r\nx", {THttpOutcome::Complete, 200, "x"}},
    {"HTTP/2", "HTTP/2 200 OK\r\n\r\n", {THttpOutcome::NotHttp}},
    {"two digits", "HTTP/1.1 20 OK\r\n\r\n", {THttpOutcome::NotHttp}},
    {"four digits", "HTTP/1.1 2000 OK\r\n\r\n", {THttpOutcome::NotHttp}},
    {"a status below 100", "HTTP/1.1 099 Odd\r\n\r\n", {THttpOutcome::NotHttp}},
    {"a header without a colon", kOk + "Server x\r\n\r\n", {THttpOutcome::NotHttp}},
    {"something else", "SSH-2.0-OpenSSH_9.2\r\n", {THttpOutcome::NotHttp}},
    {"an HTML page", "<html><body>hello</body></html>", {THttpOutcome::NotHttp}},
    {"a few bytes, not HTTP", "HTT", {THttpOutcome::NotHttp}},
    {"not HTTP, and beyond the head's cap", "<html>" + std::string(300, 'x') + "\r\n\r\n", {THttpOutcome::NotHttp}},
    {"a head cut short", kOk + "Content-Length: 5\r\n", {THttpOutcome::CutShort}},
    {"nothing at all", "", {THttpOutcome::NoConnection}},
    // The head's cap counts the status line and the headers, without the blank line after them.
    {"a head at the cap", kOk + "X: " + std::string(200 - kOk.size() - 3, 'h') + "\r\n\r\n",
     {THttpOutcome::Complete, 200, ""}},
    {"a head beyond the cap", kOk + "X: " + std::string(200 - kOk.size() - 2, 'h') + "\r\n\r\n",
     {THttpOutcome::TooLong}},
    // interim responses
    {"100 Continue first", kContinue + kOk + "Content-Length: 2\r\n\r\nok", {THttpOutcome::Complete, 200, "ok"}},
    {"interim responses, several", kContinue + "HTTP/1.1 102 Processing\r\nX: 1\r\n\r\n" + kContinue + kOk + "\r\nok",
     {THttpOutcome::Complete, 200, "ok"}},
    {"interim responses up to the cap", std::string() + kContinue + kContinue + kContinue + kContinue + kContinue +
                                            kContinue + kContinue + kContinue + kOk + "\r\n",
     {THttpOutcome::Complete, 200, ""}},
    {"interim responses beyond the cap", std::string() + kContinue + kContinue + kContinue + kContinue + kContinue +
                                             kContinue + kContinue + kContinue + kContinue + kOk + "\r\n",
     {THttpOutcome::NotHttp}},
    {"an interim response, then the close", kContinue, {THttpOutcome::NotHttp}},
};

TEST(HttpReaderTest, EachResponseWholeOrInPieces) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // ASSERT leaves the whole test at the first mismatch, so one broken case does not report
        // again for every cut; the cases after it do not run then.
        ASSERT_EQ(Read({c.response}, c.maxBody, c.maxHead), c.expected);
        // Both pieces hold at least one byte: "HTT" is cut after 1 and after 2. An empty response
        // skips the loop, since 1 < 0 is false.
        for (std::size_t cut = 1; cut < c.response.size(); ++cut)
            ASSERT_EQ(Read({c.response.substr(0, cut), c.response.substr(cut)}, c.maxBody, c.maxHead), c.expected)
                << "cut at " << cut;
        // For the empty response this list stays empty, so Feed is not called at all and Closed()
        // alone has to give NoConnection. The whole-response run above reaches the same outcome
        // through one Feed of zero bytes.
        std::vector<std::string> bytes;
        for (char b : c.response) bytes.emplace_back(1, b);
        ASSERT_EQ(Read(bytes, c.maxBody, c.maxHead), c.expected) << "a byte at a time";
    }
}

// At the caps the client uses: a stream of 100 Continue ends once it passes 8 KB.
TEST(HttpReaderTest, AnInterimFloodEndsAtEightKilobytes) {
    // Rounded down, so this many copies stay within the cap and one more passes it. If the cap is
    // 8192, 327 copies take 8175 bytes and the next one makes 8200.
    const std::size_t fits = kMaxHttpHead / kContinue.size();
    std::string flood;
    for (std::size_t i = 0; i < fits; ++i) flood += kContinue;
    // The parentheses around TRead keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(Read({flood + kOk + "\r\nok"}, 100, kMaxHttpHead), (TRead{THttpOutcome::Complete, 200, "ok"}));
    EXPECT_EQ(Read({flood + kContinue + kOk + "\r\nok"}, 100, kMaxHttpHead), TRead{THttpOutcome::NotHttp});
}

TEST(HttpReaderTest, StartedOnceAnyByteArrived) {
    THttpReader reader(100);
    EXPECT_FALSE(reader.Started());
    // EXPECT_FALSE on the result checks that there is no outcome yet, not which one it is. A feed
    // of zero bytes must neither decide anything nor count as a start.
    EXPECT_FALSE(reader.Feed("", 0));
    EXPECT_FALSE(reader.Started());
    // "H" can still become "HTTP/1.1", so the reader has to wait for more, but from here on it has
    // started.
    EXPECT_FALSE(reader.Feed("H", 1));
    EXPECT_TRUE(reader.Started());
}

}  // namespace
}  // namespace quorvel
