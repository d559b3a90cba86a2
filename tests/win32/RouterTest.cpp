// The router client against a fake gateway on 127.0.0.1: its search, its description and
// its answers to GetStatusInfo and GetExternalIPAddress, good and bad.
#include "../support/FakeGateway.h"
#include "../support/WaitFor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "win32/Router.h"
#include "win32/Ssdp.h"

namespace quorvel {
namespace {

using test::TFakeGateway;
using TState = TRouterStatus::TState;
using TFraming = TFakeGateway::TFraming;

// The longest a wait may last before the test fails. A wait ends as soon as its condition holds,
// so this length is paid in failing runs and can be generous on a slow machine.
constexpr DWORD kWaitLimit = 15000;
// Short, because several tests need more than one round: three answers take at least two of these
// pauses, about 200 ms here.
constexpr DWORD kPollMs = 100;
// Long enough for an answer over loopback and short enough for the rows that must run into it. It
// is also ten times the 50 ms between the bytes of an endless answer, so in those rows no single
// wait reaches it.
constexpr DWORD kTimeoutMs = 500;
// A time-out starts the search over. A test that counts searches and descriptions must not
// see one on a loaded machine: its requests may take this long, far beyond any hiccup, and
// it waits only for what it counts.
constexpr DWORD kPatientTimeoutMs = 10000;
// The search targets in the order the client is expected to send them, version 1 before version 2.
const char kIgd1[] = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";
const char kIgd2[] = "urn:schemas-upnp-org:device:InternetGatewayDevice:2";

// Serves the failure messages alone. The switch has no default, so a compiler that warns about
// unhandled enumerators can point here when a state is added.
const char* StateName(TState state) {
    switch (state) {
        case TState::Unknown:
            return "Unknown";
        case TState::NoAnswer:
            return "NoAnswer";
        case TState::Connected:
            return "Connected";
        case TState::Disconnected:
            return "Disconnected";
    }
    // Reached by a value outside the enumerators, so that even a corrupt state still gives a
    // readable message.
    return "?";
}

// Streamed into the assertions, so it runs only when one fails. The strings stand in quotes to let
// an empty one or a stray blank be seen.
std::string Describe(const TRouterStatus& status) {
    return std::string(StateName(status.State)) + ", \"" + status.Detail + "\", uptime " + std::to_string(status.Uptime) +
           ", " + std::to_string(status.Answers) + " answers, name \"" + status.Name + "\", external address \"" +
           status.ExternalAddress + "\"";
}

// The fake's search port when discover, else its description by hand.
TRouterOptions Options(const TFakeGateway& gateway, bool discover, DWORD timeoutMs = kTimeoutMs) {
    TRouterOptions options;
    // A client with a Location asks there and does not search; left unset, it has to search. The
    // choice between the two modes rests on this one line.
    if (!discover) options.Location = gateway.DescriptionUrl();
    // Set in both modes. A client that searched although it was given a Location would reach the
    // fake and be counted, which is what gives the checks for zero searches their meaning.
    options.SearchAddress = "127.0.0.1";
    options.SearchPort = gateway.SsdpPort();
    options.PollMs = kPollMs;
    options.TimeoutMs = timeoutMs;
    return options;
}

// Looks at the router's status until done holds or the limit has passed; the status
// last seen stays in last.
bool WaitForStatus(TWinRouter& router, const std::function<bool(const TRouterStatus&)>& done, TRouterStatus& last) {
    // The assignment inside the predicate keeps the very snapshot that done judged. Calling Latest
    // again after the wait could return a newer status, and the checks that follow would then look
    // at something else. After a time-out, last holds the final snapshot that did not match, for
    // the failure message.
    return WaitFor([&] { return done(last = router.Latest()); }, kWaitLimit, 10);
}

// The state and the line the window shows.
bool WaitForState(TWinRouter& router, TState state, const std::string& detail, TRouterStatus& last) {
    // State and line must match in the same snapshot, and the line in full, so a state that is
    // right for the wrong reason keeps the wait going until it fails.
    return WaitForStatus(router, [&](const TRouterStatus& s) { return s.State == state && s.Detail == detail; }, last);
}

// Returns the value of the first line that begins with the name. The match is case-sensitive, so
// the tests also pin the spelling: HOST in a search, Host in an HTTP request. The leading line
// break keeps the request line and the tails of longer names from matching.
std::string Header(const std::string& request, const std::string& name) {
    const std::size_t at = request.find("\r\n" + name + ": ");
    // A missing header gives this text and one with no value gives an empty string, so a failure
    // tells the two apart.
    if (at == std::string::npos) return "(none)";
    // The 4 is the line break before the name plus the colon and blank after it. For MX the value
    // starts at + 2 + 4, six characters past the line break.
    const std::size_t start = at + name.size() + 4;
    // When no line break follows, find returns npos; the count is then far too large and substr
    // stops at the end of the string.
    return request.substr(start, request.find("\r\n", start) - start);
}

// Keeps the requests in the order given, so element 0 is the earliest match. With a start position
// of 0, rfind can match at the beginning alone, which makes it a prefix test that does not scan
// the whole request.
std::vector<std::string> Starting(const std::vector<std::string>& requests, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& r : requests)
        if (r.rfind(prefix, 0) == 0) found.push_back(r);
    return found;
}

TEST(RouterTest, SearchFindsTheGatewayAndAsksItAgainAndAgain) {
    TFakeGateway gateway;
    ASSERT_NE(gateway.HttpPort(), 0);
    ASSERT_NE(gateway.SsdpPort(), 0);
    // The fake is set up before the client exists, because no test starts the client explicitly:
    // its worker may ask as soon as it is constructed.
    gateway.AnswerConnected(3600);
    // Read before the client is constructed, so no answer can carry an earlier tick than this.
    const DWORD start = GetTickCount();
    TWinRouter router(Options(gateway, true, kPatientTimeoutMs));

    TRouterStatus status;
    // Three answers and not one: the client has to keep asking for the later checks, one
    // description read and one pair of searches, to say anything.
    ASSERT_TRUE(WaitForStatus(router, [](const TRouterStatus& s) { return s.Answers >= 3; }, status)) << Describe(status);
    EXPECT_EQ(status.State, TState::Connected) << Describe(status);
    EXPECT_EQ(status.Uptime, 3600);
    EXPECT_EQ(status.Detail, "Connected for 1:00:00");
    EXPECT_EQ(status.Name, "Fake Gateway") << "the root device's, not an embedded one's";
    // Both sides are unsigned distances from start, so the check survives the wrap of the tick
    // count. A tick from before start, or one never set, would normally become a huge distance and
    // fail.
    EXPECT_LE(status.AnswerTick - start, GetTickCount() - start) << "the tick of the answer";
    // Found once, then only asked.
    EXPECT_EQ(gateway.DescriptionRequests(), 1);
    EXPECT_EQ(gateway.Searches(), 2);

    // One search for each version of the gateway.
    const std::vector<std::string> searches = gateway.SearchMessages();
    ASSERT_EQ(searches.size(), 2u);
    std::vector<std::string> types;
    for (const std::string& search : searches) {
        EXPECT_EQ(search.rfind("M-SEARCH * HTTP/1.1\r\n", 0), 0u) << search;
        // HOST has to name the place the search was sent to, which is the fake here and not the
        // multicast group.
        EXPECT_EQ(Header(search, "HOST"), "127.0.0.1:" + std::to_string(gateway.SsdpPort())) << search;
        EXPECT_EQ(Header(search, "MAN"), "\"ssdp:discover\"") << search;
        EXPECT_EQ(Header(search, "MX"), "2") << search;
        types.push_back(Header(search, "ST"));
    }
    // Comparing whole vectors checks the order as well as the contents: version 1 is asked for
    // first.
    EXPECT_EQ(types, (std::vector<std::string>{kIgd1, kIgd2}));

    const std::vector<std::string> requests = gateway.Requests();
    // The prefix runs to the line break, so the path and the HTTP version must both match exactly.
    const std::vector<std::string> gets = Starting(requests, "GET /rootDesc.xml HTTP/1.1\r\n");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(Header(gets[0], "Host"), "127.0.0.1:" + std::to_string(gateway.HttpPort()));
    // With this header a connection carries one exchange, which lets a gateway mark the end of a
    // body by closing.
    EXPECT_EQ(Header(gets[0], "Connection"), "close");

    const std::vector<std::string> posts = Starting(requests, "POST /ctl/IPConn HTTP/1.1\r\n");
    // At least three, since the client goes on asking while the test looks. Both actions are
    // posted to this path, so questions for the external address are counted too. The first post
    // is still a status question, because the address is asked for only after a connected answer.
    ASSERT_GE(posts.size(), 3u);
    const std::string& post = posts[0];
    EXPECT_EQ(Header(post, "SOAPAction"), "\"urn:schemas-upnp-org:service:WANIPConnection:1#GetStatusInfo\"");
    EXPECT_EQ(Header(post, "Content-Type"), "text/xml; charset=\"utf-8\"");
    EXPECT_EQ(Header(post, "Connection"), "close");
    // The 4 skips the empty line that ends the headers. What remains is the body as sent, and its
    // size in bytes must equal Content-Length.
    const std::string body = post.substr(post.find("\r\n\r\n") + 4);
    EXPECT_EQ(Header(post, "Content-Length"), std::to_string(body.size()));
    EXPECT_NE(body.find("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\""), std::string::npos) << body;
    EXPECT_NE(body.find("<s:Body><u:GetStatusInfo xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">"),
              std::string::npos)
        << body;
}

// The client's search takes only a LOCATION on this network, at the address the reply
// came from. (Public addresses are in the table below: a test sends nothing there.)
TEST(RouterTest, SearchIgnoresRepliesItCannotTrust) {
    struct TCase {
        const char* name;
        // A function and not a list, because the URLs contain a port that is known only once the
        // row's own gateway exists.
        std::function<std::vector<std::string>(const TFakeGateway&)> locations;
        bool found;
    };
    const auto port = [](const TFakeGateway& g) { return std::to_string(g.HttpPort()); };
    const TCase cases[] = {
        {"no reply", [](const TFakeGateway&) { return std::vector<std::string>{}; }, false},
        {"another host than the sender",
         [&](const TFakeGateway& g) { return std::vector<std::string>{"http://127.0.0.2:" + port(g) + "/rootDesc.xml"}; },
         false},
        {"a host name",
         [&](const TFakeGateway& g) { return std::vector<std::string>{"http://localhost:" + port(g) + "/rootDesc.xml"}; },
         false},
        {"not http",
         [&](const TFakeGateway& g) { return std::vector<std::string>{"https://127.0.0.1:" + port(g) + "/rootDesc.xml"}; },
         false},
        {"an empty location", [](const TFakeGateway&) { return std::vector<std::string>{""}; }, false},
        {"untrusted replies first, then the gateway",
         [&](const TFakeGateway& g) {
             // The two replies to be refused come first, so the row fails if the client gives up
             // at a refused reply instead of reading on to the next.
             return std::vector<std::string>{"http://127.0.0.2:" + port(g) + "/rootDesc.xml",
                                             "http://localhost:" + port(g) + "/rootDesc.xml", g.DescriptionUrl()};
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeGateway gateway;
        // Replaces the fake's usual reply before the client can search; an empty list means that
        // it stays silent.
        gateway.SetSsdpLocations(c.locations(gateway));
        TWinRouter router(Options(gateway, true));
        TRouterStatus status;
        if (c.found) {
            EXPECT_TRUE(WaitForState(router, TState::Connected, "Connected for 1:00:00", status)) << Describe(status);
        } else {
            // Refused replies end in the same line as no reply at all. The zero below then shows
            // that no refused LOCATION was fetched from the fake; the localhost row matters most
            // there, as that URL would have reached it.
            EXPECT_TRUE(WaitForState(router, TState::NoAnswer, "No router answered the search", status)) << Describe(status);
            EXPECT_EQ(gateway.DescriptionRequests(), 0);
        }
        // One round sends two searches. A fruitless round is followed by another, so the count may
        // already be higher.
        EXPECT_GE(gateway.Searches(), 2);
    }
}

// Each answer to GetStatusInfo, from a Location set by hand, and what the window is told.
TEST(RouterTest, EachAnswerGivesItsStateAndLine) {
    // Takes the uptime as text, so that rows can send blanks, words or numbers beyond 64 bits,
    // which a numeric parameter could not carry.
    const auto fields = [](const char* status, const char* uptime) {
        return TFakeGateway::StatusEnvelope(TFakeGateway::StatusFields(status, uptime));
    };
    struct TCase {
        const char* name;
        std::function<void(TFakeGateway&)> answer;
        // Connected needs a well-formed answer with both a status and a valid uptime. Any other
        // status word gives Disconnected and is quoted in the line, while an answer that cannot be
        // used gives NoAnswer.
        TState state;
        std::string detail;
        // Zero in every row that is not connected, even where the answer carries an uptime, such
        // as the 70 of PendingDisconnect. The row of ten years is 3650 days of 86400 seconds,
        // 315360000, shown as 87600 hours; 400000000 is refused as invalid.
        std::int64_t uptime;
        // A response that arrived whole counts even if it is useless, such as text that is not XML
        // or an HTTP 500. One that was too long, did not end, never came or never got past its
        // interim responses does not.
        bool answered;  // counted as an answer
    };
    const TCase cases[] = {
        {"connected", [](TFakeGateway& g) { g.AnswerConnected(3600); }, TState::Connected, "Connected for 1:00:00", 3600, true},
        {"connected, chunked",
         [](TFakeGateway& g) {
             g.SetFraming(TFraming::Chunked);
             g.AnswerConnected(59);
         },
         TState::Connected, "Connected for 0:00:59", 59, true},
        {"connected, to the close",
         [](TFakeGateway& g) {
             // With this framing nothing announces the length, and the end of the connection ends
             // the body. 90061 is 25 times 3600 plus 61, so the line also shows that hours run
             // past 24 and are not turned into days.
             g.SetFraming(TFraming::ToClose);
             g.AnswerConnected(90061);
         },
         TState::Connected, "Connected for 25:01:01", 90061, true},
        {"just connected", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", " 0 ")); }, TState::Connected,
         "Connected for 0:00:00", 0, true},
        {"connected, in lower case", [&](TFakeGateway& g) { g.AnswerBody(fields("connected", "61")); },
         TState::Connected, "Connected for 0:01:01", 61, true},
        {"connected, in capitals", [&](TFakeGateway& g) { g.AnswerBody(fields("CONNECTED", "61")); },
         TState::Connected, "Connected for 0:01:01", 61, true},
        {"connected ten years", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", "315360000")); },
         TState::Connected, "Connected for 87600:00:00", 315360000, true},
        {"an answer near its cap",
         [&](TFakeGateway& g) {
             // The filler sits in an XML comment, so the document stays well-formed and the status
             // and uptime stay readable. The row would fail if the client cut a long but permitted
             // answer short.
             g.AnswerBody(TFakeGateway::StatusEnvelope(TFakeGateway::StatusFields("Connected", "61") + "<!--" +
                                                       std::string(15000, 'x') + "-->"));
         },
         TState::Connected, "Connected for 0:01:01", 61, true},
        {"disconnected", [](TFakeGateway& g) { g.AnswerDisconnected(); }, TState::Disconnected,
         "Not connected (Disconnected)", 0, true},
        {"connecting", [](TFakeGateway& g) { g.AnswerDisconnected("Connecting"); }, TState::Disconnected,
         "Not connected (Connecting)", 0, true},
        {"pending disconnect, with an uptime", [&](TFakeGateway& g) { g.AnswerBody(fields("PendingDisconnect", "70")); },
         TState::Disconnected, "Not connected (PendingDisconnect)", 0, true},
        {"not XML", [](TFakeGateway& g) { g.AnswerBody("Connected for ever <<<"); }, TState::NoAnswer,
         "The router's answer is not XML", 0, true},
        {"a DTD",
         [](TFakeGateway& g) {
             // Expanding the entity would yield Connected with an uptime of 5. The expected line
             // shows that the document is refused as a whole and the entity never becomes a
             // status.
             g.AnswerBody("<?xml version=\"1.0\"?>\r\n<!DOCTYPE s [<!ENTITY c \"Connected\">]>\r\n<s><NewConnectionStatus>&c;"
                          "</NewConnectionStatus><NewUptime>5</NewUptime></s>");
         },
         TState::NoAnswer, "The router's answer is not XML", 0, true},
        {"no status", [](TFakeGateway& g) { g.AnswerBody(TFakeGateway::StatusEnvelope("<NewUptime>5</NewUptime>")); },
         TState::NoAnswer, "The router's answer has no connection status", 0, true},
        {"no uptime",
         [](TFakeGateway& g) {
             // Connected alone is not enough: without an uptime the answer gives NoAnswer, not a
             // connection of zero length.
             g.AnswerBody(TFakeGateway::StatusEnvelope("<NewConnectionStatus>Connected</NewConnectionStatus>"));
         },
         TState::NoAnswer, "The router's answer has no uptime", 0, true},
        {"an empty uptime", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", "")); }, TState::NoAnswer,
         "The router's answer has no uptime", 0, true},
        {"a negative uptime", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", "-5")); }, TState::NoAnswer,
         "The router's answer has an invalid uptime", 0, true},
        {"a word for an uptime", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", "12abc")); }, TState::NoAnswer,
         "The router's answer has an invalid uptime", 0, true},
        {"more than ten years", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", "400000000")); },
         TState::NoAnswer, "The router's answer has an invalid uptime", 0, true},
        {"an uptime beyond 64 bits", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", "99999999999999999999999")); },
         TState::NoAnswer, "The router's answer has an invalid uptime", 0, true},
        {"a fault", [&](TFakeGateway& g) { g.AnswerBody(fields("Connected", "5"), 500); }, TState::NoAnswer,
         "The router answered HTTP 500", 0, true},
        {"huge, its length declared", [](TFakeGateway& g) { g.AnswerHuge(); }, TState::NoAnswer,
         "The router's answer is too long", 0, false},
        {"huge, chunked",
         [](TFakeGateway& g) {
             // No total length is announced here, unlike in the row before, so the client has to
             // reach its limit by counting what it reads.
             g.SetFraming(TFraming::Chunked);
             g.AnswerHuge();
         },
         TState::NoAnswer, "The router's answer is too long", 0, false},
        {"huge, to the close",
         [](TFakeGateway& g) {
             g.SetFraming(TFraming::ToClose);
             g.AnswerHuge();
         },
         TState::NoAnswer, "The router's answer is too long", 0, false},
        // A byte every 50 ms: no single wait of the client times out, only the deadline.
        {"endless", [](TFakeGateway& g) { g.AnswerEndless(); }, TState::NoAnswer,
         "The router's answer did not end in time", 0, false},
        {"endless, chunked",
         [](TFakeGateway& g) {
             // The chunked reader needs the same overall deadline as the plain one, as every small
             // piece that arrives would satisfy a time-out for a single wait.
             g.SetFraming(TFraming::Chunked);
             g.AnswerEndless();
         },
         TState::NoAnswer, "The router's answer did not end in time", 0, false},
        {"silence", [](TFakeGateway& g) { g.AnswerNothing(); }, TState::NoAnswer, "No answer from 127.0.0.1", 0, false},
        // Interim responses without end: skipped, but not for ever.
        {"100 Continue for ever", [](TFakeGateway& g) { g.AnswerContinueForever(); }, TState::NoAnswer,
         "The router's answer is not HTTP", 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeGateway gateway;
        c.answer(gateway);
        // Declared after the gateway and therefore destroyed before it, so the client is gone
        // before the fake it talks to.
        TWinRouter router(Options(gateway, false));
        TRouterStatus status;
        // A mismatch is recorded without ending the test, so the remaining rows still run.
        EXPECT_TRUE(WaitForState(router, c.state, c.detail, status)) << Describe(status);
        EXPECT_EQ(status.Uptime, c.uptime);
        // Tests for any answer and not for a number, because the client keeps asking and may have
        // counted several by now.
        EXPECT_EQ(status.Answers > 0, c.answered) << Describe(status);
        // Name and UDN come from the description, which was read before the question. They must
        // stay in the status even when the answer itself is bad or missing.
        EXPECT_EQ(status.Name, "Fake Gateway");
        EXPECT_EQ(status.Udn, "uuid:00000000-0000-0000-0000-000000000001");
        EXPECT_EQ(gateway.Searches(), 0) << "a Location set by hand needs no search";
    }
}

// What the description says, and where the client then asks (or refuses to).
TEST(RouterTest, TheDescriptionSaysWhereToAsk) {
    const std::string ppp = "urn:schemas-upnp-org:service:WANPPPConnection:1";
    const std::string ip2 = "urn:schemas-upnp-org:service:WANIPConnection:2";
    const std::string ip1 = TFakeGateway::kWanIp1;
    struct TCase {
        const char* name;
        std::function<std::string(const TFakeGateway&)> description;
        std::string detail;      // the connected line when empty
        // A relative control URL is resolved against URLBase where there is one, else against the
        // description's own address: upnp/control/IP beside /rootDesc.xml becomes
        // /upnp/control/IP, and ctl/IPConn under /base/ becomes /base/ctl/IPConn. A query string
        // is kept.
        std::string post;        // where the question goes
        // Has to appear in the header and in the body of the question exactly as the description
        // gave it, version included.
        std::string serviceType;
    };
    // The fake's own port on a different loopback host, so the host is the one thing that differs.
    const auto other = [](const TFakeGateway& g) { return "http://127.0.0.2:" + std::to_string(g.HttpPort()); };
    // The same host with the fake's search port. It is refused with the same line as another host,
    // so the client compares the port as well.
    const auto otherPort = [](const TFakeGateway& g) { return "http://127.0.0.1:" + std::to_string(g.SsdpPort()); };
    // Opens and closes depth elements in balance. At 200 the document is still well-formed, so its
    // refusal as not XML comes from the depth alone.
    const auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) xml += "<device>";
        for (int i = 0; i < depth; ++i) xml += "</device>";
        return "<root>" + xml + "</root>";
    };
    const TCase cases[] = {
        {"the default", [](const TFakeGateway&) { return TFakeGateway::Description(); }, "", "/ctl/IPConn", ip1},
        {"a path relative to the description",
         [&](const TFakeGateway&) { return TFakeGateway::Description(ip1, "upnp/control/IP"); }, "", "/upnp/control/IP", ip1},
        {"relative to URLBase",
         [&](const TFakeGateway& g) { return TFakeGateway::Description(ip1, "ctl/IPConn", g.Url("/base/")); }, "",
         "/base/ctl/IPConn", ip1},
        {"absolute, on the same host",
         [&](const TFakeGateway& g) { return TFakeGateway::Description(ip1, g.Url("/abs/ctl?x=1")); }, "", "/abs/ctl?x=1",
         ip1},
        {"WANIPConnection:2", [&](const TFakeGateway&) { return TFakeGateway::Description(ip2); }, "", "/ctl/IPConn", ip2},
        {"WANPPPConnection:1", [&](const TFakeGateway&) { return TFakeGateway::Description(ppp, "/ctl/PPPConn"); }, "",
         "/ctl/PPPConn", ppp},
        {"on another host",
         [&](const TFakeGateway& g) { return TFakeGateway::Description(ip1, other(g) + "/ctl/IPConn"); },
         "The router's control address is on another host", "", ""},
        {"on another port",
         [&](const TFakeGateway& g) { return TFakeGateway::Description(ip1, otherPort(g) + "/ctl/IPConn"); },
         "The router's control address is on another host", "", ""},
        {"URLBase on another host",
         [&](const TFakeGateway& g) { return TFakeGateway::Description(ip1, "/ctl/IPConn", other(g) + "/"); },
         "The router's control address is on another host", "", ""},
        {"another scheme",
         [&](const TFakeGateway& g) {
             // Host and port are the fake's own, which leaves the scheme as the reason for the
             // refusal. The line differs from the one for another host.
             return TFakeGateway::Description(ip1, "https://127.0.0.1:" + std::to_string(g.HttpPort()) + "/ctl");
         },
         "The router's description has no usable control address", "", ""},
        {"no control URL", [&](const TFakeGateway&) { return TFakeGateway::Description(ip1, ""); },
         "The router's description has no usable control address", "", ""},
        {"no WAN connection service",
         [](const TFakeGateway&) {
             // A real UPnP service type, with a control address like the others, but not one that
             // reports a connection; the client has to judge by the type.
             return TFakeGateway::Description("urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1");
         },
         "The router's description has no WAN connection service", "", ""},
        {"not XML", [](const TFakeGateway&) { return std::string("<root><device><friendlyName>x</device>"); },
         "The router's description is not XML", "", ""},
        {"a DTD",
         [](const TFakeGateway&) {
             // Starting the copy at the root element keeps anything in front of it from landing
             // behind the new prologue, where an XML declaration would be an error of its own.
             // That leaves the DTD as the reason for the refusal.
             return "<?xml version=\"1.0\"?>\r\n<!DOCTYPE root [<!ENTITY e \"x\">]>\r\n" +
                    TFakeGateway::Description().substr(TFakeGateway::Description().find("<root"));
         },
         "The router's description is not XML", "", ""},
        {"nested too deep", [&](const TFakeGateway&) { return nested(200); }, "The router's description is not XML", "", ""},
        {"too long",
         [](const TFakeGateway&) {
             std::string xml = TFakeGateway::Description();
             // As an XML comment before the root, the filler changes nothing but the length, so
             // the cap is what refuses the document.
             return xml.insert(xml.find("<root"), "<!--" + std::string(70000, 'x') + "-->");
         },
         "The router's description is too long", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeGateway gateway;
        // Must follow the gateway's construction, since several descriptions contain its ports,
        // and precede the client's, which reads the description first.
        gateway.SetDescription(c.description(gateway));
        TWinRouter router(Options(gateway, false));
        TRouterStatus status;
        if (c.detail.empty()) {
            // No answer was set in this test, so the hour is the fake's default. The wait is an
            // assertion because the posts examined below exist only once it succeeds.
            ASSERT_TRUE(WaitForState(router, TState::Connected, "Connected for 1:00:00", status)) << Describe(status);
            const std::vector<std::string> posts = Starting(gateway.Requests(), "POST " + c.post + " HTTP/1.1\r\n");
            ASSERT_FALSE(posts.empty());
            EXPECT_EQ(Header(posts[0], "SOAPAction"), "\"" + c.serviceType + "#GetStatusInfo\"");
            // The action's namespace must agree with the SOAPAction header; a question that mixed
            // two service types would name an action the service does not have.
            EXPECT_NE(posts[0].find("<u:GetStatusInfo xmlns:u=\"" + c.serviceType + "\">"), std::string::npos);
        } else {
            EXPECT_TRUE(WaitForState(router, TState::NoAnswer, c.detail, status)) << Describe(status);
            // The refusal has to come before the question is sent: the fake must not have seen a
            // single status request.
            EXPECT_EQ(gateway.StatusRequests(), 0);
        }
    }
}

// Every WAN connection service of the description is asked; a connected one counts, where
// there is one, whichever comes first.
TEST(RouterTest, EveryWanServiceIsAskedAndAConnectedOneCounts) {
    const std::string ppp = "urn:schemas-upnp-org:service:WANPPPConnection:1";
    const auto answer = [](const char* status, const char* uptime) {
        return TFakeGateway::StatusEnvelope(TFakeGateway::StatusFields(status, uptime));
    };
    // An IP service listed first, beside the PPP service that carries the connection.
    const auto twoServices = [&] {
        std::string xml = TFakeGateway::Description(ppp, "/ctl/PPPConn");
        // The search for a service starts at the WAN connection device, which skips services of
        // the devices listed before it. Inserting in front of the first one found puts the IP
        // service ahead of the PPP service.
        xml.insert(xml.find("<service>", xml.find("WANConnectionDevice:1")),
                   "<service><serviceType>" + std::string(TFakeGateway::kWanIp1) +
                       "</serviceType><controlURL>/ctl/IPConn</controlURL></service>");
        return xml;
    };
    struct TCase {
        const char* name;
        const char* ip;   // what the IP service answers
        const char* ppp;  // and the PPP service
        TState state;
        // With no connected service the first one's status is told: Unconfigured, not the
        // Connecting of the second.
        const char* detail;
    } cases[] = {
        {"the second is connected", "Unconfigured", "Connected", TState::Connected, "Connected for 1:01:01"},
        {"the first is connected", "Connected", "Disconnected", TState::Connected, "Connected for 1:01:01"},
        {"neither is connected", "Unconfigured", "Connecting", TState::Disconnected, "Not connected (Unconfigured)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeGateway gateway;
        gateway.SetDescription(twoServices());
        // Both services send the same uptime, 3661 seconds or 1:01:01, even when they are not
        // connected. The rows therefore differ in the status words alone, and an uptime must not
        // make a service count as connected.
        gateway.AnswerAt("/ctl/IPConn", answer(c.ip, "3661"));
        gateway.AnswerAt("/ctl/PPPConn", answer(c.ppp, "3661"));
        TWinRouter router(Options(gateway, false));
        TRouterStatus status;
        EXPECT_TRUE(WaitForState(router, c.state, c.detail, status)) << Describe(status);
    }
}

// A connected answer brings the external address that the same service gives next; a
// question that fails leaves it empty, and the router connected all the same.
TEST(RouterTest, AConnectedAnswerBringsTheExternalAddress) {
    struct TCase {
        const char* name;
        std::function<void(TFakeGateway&)> answer;
        // What the client accepts is an IPv4 address in plain dotted form, after blanks around it
        // are removed. Leading zeros, IPv6, names and error responses leave it empty.
        std::string address;
    };
    const TCase cases[] = {
        {"an address", [](TFakeGateway& g) { g.AnswerExternalAddress("203.0.113.7"); }, "203.0.113.7"},
        {"an address with blanks around",
         [](TFakeGateway& g) { g.AnswerExternalBody(TFakeGateway::ExternalAddressEnvelope("\r\n 198.51.100.1 ")); },
         "198.51.100.1"},
        {"an address, chunked",
         [](TFakeGateway& g) {
             g.SetFraming(TFraming::Chunked);
             g.AnswerExternalAddress("203.0.113.8");
         },
         "203.0.113.8"},
        {"an unknown action (a fault)", [](TFakeGateway& g) { g.AnswerExternalFault(); }, ""},
        {"an address with a fault's status",
         [](TFakeGateway& g) { g.AnswerExternalBody(TFakeGateway::ExternalAddressEnvelope("203.0.113.7"), 500); }, ""},
        {"not XML", [](TFakeGateway& g) { g.AnswerExternalBody("203.0.113.7 <<<"); }, ""},
        {"no address in it",
         [](TFakeGateway& g) { g.AnswerExternalBody(TFakeGateway::StatusEnvelope(TFakeGateway::StatusFields("Connected", "1"))); },
         ""},
        {"an empty address", [](TFakeGateway& g) { g.AnswerExternalAddress(""); }, ""},
        {"leading zeros", [](TFakeGateway& g) { g.AnswerExternalAddress("203.0.113.07"); }, ""},
        {"an IPv6 address", [](TFakeGateway& g) { g.AnswerExternalAddress("2001:db8::1"); }, ""},
        {"a name", [](TFakeGateway& g) { g.AnswerExternalAddress("wan.example"); }, ""},
        {"silence", [](TFakeGateway& g) { g.AnswerExternalNothing(); }, ""},
        {"beyond the cap", [](TFakeGateway& g) { g.AnswerExternalHuge(); }, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeGateway gateway;
        // Changes the external answer while the status answer stays at the fake's default,
        // connected for an hour, so only the address can differ between the rows.
        c.answer(gateway);
        TWinRouter router(Options(gateway, false));
        TRouterStatus status;
        // The second answer: the first round's external question had its outcome.
        ASSERT_TRUE(WaitForStatus(router, [](const TRouterStatus& s) { return s.Answers >= 2; }, status))
            << Describe(status);
        // Even a silent or oversized reply about the address must not turn the router into one
        // that does not answer. These checks are the same for every row for that reason.
        EXPECT_EQ(status.State, TState::Connected) << Describe(status);
        EXPECT_EQ(status.Detail, "Connected for 1:00:00");
        EXPECT_EQ(status.Uptime, 3600);
        EXPECT_EQ(status.ExternalAddress, c.address);
        EXPECT_GE(gateway.ExternalAddressRequests(), 1);
    }
}

// One client goes through four phases: an address, a new address, disconnected, connected again.
// Each phase starts from what the one before left in the status, so a stale address would be
// noticed.
TEST(RouterTest, TheExternalAddressIsAskedOfTheConnectedServiceEachTime) {
    TFakeGateway gateway;
    gateway.AnswerExternalAddress("203.0.113.7");
    TWinRouter router(Options(gateway, false));
    TRouterStatus status;
    ASSERT_TRUE(WaitForStatus(router, [](const TRouterStatus& s) { return s.ExternalAddress == "203.0.113.7"; }, status))
        << Describe(status);
    EXPECT_EQ(status.State, TState::Connected);

    // The same control path receives the status questions, so the path narrows the list and the
    // SOAPAction header then picks out the questions for the address.
    const std::vector<std::string> asked =
        Starting(gateway.Requests(), "POST " + std::string(TFakeGateway::kControlPath) + " HTTP/1.1\r\n");
    std::vector<std::string> external;
    for (const std::string& r : asked)
        if (Header(r, "SOAPAction").find("#GetExternalIPAddress") != std::string::npos) external.push_back(r);
    ASSERT_FALSE(external.empty());
    EXPECT_EQ(Header(external[0], "SOAPAction"), "\"urn:schemas-upnp-org:service:WANIPConnection:1#GetExternalIPAddress\"");
    EXPECT_EQ(Header(external[0], "Content-Type"), "text/xml; charset=\"utf-8\"");
    const std::string body = external[0].substr(external[0].find("\r\n\r\n") + 4);
    EXPECT_EQ(Header(external[0], "Content-Length"), std::to_string(body.size()));
    // The action takes no arguments, so its closing tag must follow the opening one directly.
    EXPECT_NE(body.find("<s:Body><u:GetExternalIPAddress xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">"
                        "</u:GetExternalIPAddress></s:Body>"),
              std::string::npos)
        << body;

    // A new address with the next answers.
    gateway.AnswerExternalAddress("198.51.100.23");
    // Waits for the new value and not for the next answer, because a round already under way may
    // still bring the old address.
    ASSERT_TRUE(WaitForStatus(router, [](const TRouterStatus& s) { return s.ExternalAddress == "198.51.100.23"; }, status))
        << Describe(status);
    EXPECT_EQ(status.State, TState::Connected);

    // Not asked while the router is not connected, and not told.
    gateway.AnswerDisconnected();
    ASSERT_TRUE(WaitForState(router, TState::Disconnected, "Not connected (Disconnected)", status)) << Describe(status);
    // Checked in the snapshot that first showed Disconnected: the address has to vanish together
    // with the connection and not a round later.
    EXPECT_EQ(status.ExternalAddress, "");
    // Taken after Disconnected was seen, so the address question of the last connected round is
    // already included.
    const int externalAsked = gateway.ExternalAddressRequests();
    const std::uint32_t answers = status.Answers;
    // Between two further answers lies at least one complete round, so a question for the address
    // after a disconnected answer would have raised the count.
    ASSERT_TRUE(WaitForStatus(router, [&](const TRouterStatus& s) { return s.Answers >= answers + 2; }, status));
    EXPECT_EQ(gateway.ExternalAddressRequests(), externalAsked);

    // Connected again: asked again.
    gateway.AnswerConnected(10);
    // The fake's address has not changed since the second phase, but the status lost it on the
    // disconnect. Seeing it again therefore means that the client asked anew.
    ASSERT_TRUE(WaitForStatus(router, [](const TRouterStatus& s) { return s.ExternalAddress == "198.51.100.23"; }, status))
        << Describe(status);
    EXPECT_EQ(status.Detail, "Connected for 0:00:10");
}

// Of two services, the connected one is asked for the address.
TEST(RouterTest, TheExternalAddressComesFromTheServiceThatIsConnected) {
    const std::string ppp = "urn:schemas-upnp-org:service:WANPPPConnection:1";
    std::string description = TFakeGateway::Description(ppp, "/ctl/PPPConn");
    description.insert(description.find("<service>", description.find("WANConnectionDevice:1")),
                       "<service><serviceType>" + std::string(TFakeGateway::kWanIp1) +
                           "</serviceType><controlURL>/ctl/IPConn</controlURL></service>");
    TFakeGateway gateway;
    gateway.SetDescription(description);
    gateway.AnswerAt("/ctl/IPConn", TFakeGateway::StatusEnvelope(TFakeGateway::StatusFields("Unconfigured", "0")));
    // The envelope names the PPP service type, in line with the service that answers at this path.
    // Its 60 seconds become 0:01:00 in the line, and the other service's 0 would show as a
    // different one.
    gateway.AnswerAt("/ctl/PPPConn", TFakeGateway::StatusEnvelope(TFakeGateway::StatusFields("Connected", "60"), ppp));
    // Not tied to a path, so the right address in the status does not prove which service was
    // asked. The recorded requests have to show that.
    gateway.AnswerExternalAddress("203.0.113.9");
    TWinRouter router(Options(gateway, false));
    TRouterStatus status;
    ASSERT_TRUE(WaitForStatus(router, [](const TRouterStatus& s) { return s.ExternalAddress == "203.0.113.9"; }, status))
        << Describe(status);
    EXPECT_EQ(status.Detail, "Connected for 0:01:00");
    std::vector<std::string> paths;
    // Joins path and action into one string, so a single comparison catches a right action sent to
    // the wrong path and a right path with the wrong service type.
    for (const std::string& r : gateway.Requests())
        if (Header(r, "SOAPAction").find("#GetExternalIPAddress") != std::string::npos)
            paths.push_back(r.substr(0, r.find(" HTTP/1.1")) + " " + Header(r, "SOAPAction"));
    ASSERT_FALSE(paths.empty());
    // Checks every recorded question and not the first alone, so a later round that turned to the
    // other service would fail too.
    for (const std::string& path : paths) EXPECT_EQ(path, "POST /ctl/PPPConn \"" + ppp + "#GetExternalIPAddress\"");
}

// A Location set by hand is taken as it is written.
TEST(RouterTest, ALocationSetByHandIsAskedAsWritten) {
    struct TCase {
        const char* name;
        std::function<std::string(const TFakeGateway&)> location;
        TState state;
        // A connection that is refused gives the same line as a router that stays silent, while a
        // page that is missing gives the HTTP status.
        std::string detail;
    };
    const TCase cases[] = {
        {"a host name",
         [](const TFakeGateway& g) { return "http://localhost:" + std::to_string(g.HttpPort()) + "/rootDesc.xml"; },
         TState::Connected, "Connected for 1:00:00"},
        {"not http", [](const TFakeGateway& g) { return "ftp://127.0.0.1:" + std::to_string(g.HttpPort()) + "/"; },
         TState::NoAnswer, "The router's address is not an http URL"},
        {"a missing page", [](const TFakeGateway& g) { return g.Url("/missing.xml"); }, TState::NoAnswer,
         "The router answered HTTP 404"},
        // The fake's UDP port: nothing listens there for TCP.
        {"nobody there",
         [](const TFakeGateway& g) { return "http://127.0.0.1:" + std::to_string(g.SsdpPort()) + "/rootDesc.xml"; },
         TState::NoAnswer, "No answer from 127.0.0.1"},
        // Refused before any packet leaves: a documentation address, which no test reaches.
        {"a public address", [](const TFakeGateway&) { return std::string("http://192.0.2.1/rootDesc.xml"); },
         TState::NoAnswer, "192.0.2.1 is not on the local network: Quorvel asks only a router there"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeGateway gateway;
        TRouterOptions options = Options(gateway, false);
        // Replaces the fake's description address that Options filled in. A host name is accepted
        // here, although the same name in a search reply is refused.
        options.Location = c.location(gateway);
        TWinRouter router(options);
        TRouterStatus status;
        EXPECT_TRUE(WaitForState(router, c.state, c.detail, status)) << Describe(status);
        // Holds for the failing rows too: a Location that does not work is reported and never
        // replaced by a search.
        EXPECT_EQ(gateway.Searches(), 0);
    }
}

// After silence the client starts over (the search, or the Location set by hand) and
// takes the router's next answer, a reconnect with a lower uptime.
TEST(RouterTest, ARouterThatAnswersAgainIsPickedUpAgain) {
    for (const bool discover : {true, false}) {
        SCOPED_TRACE(discover ? "found by a search" : "set by hand");
        TFakeGateway gateway;
        // 5000 seconds are 1:23:20, well above the uptime of the later reconnect, so the two
        // connections cannot be confused.
        gateway.AnswerConnected(5000);
        TWinRouter router(Options(gateway, discover));
        TRouterStatus status;
        ASSERT_TRUE(WaitForState(router, TState::Connected, "Connected for 1:23:20", status)) << Describe(status);

        gateway.AnswerNothing();
        // The change to silence has to be seen before the fake answers again; otherwise the
        // Connected awaited below could be the old status.
        ASSERT_TRUE(WaitForState(router, TState::NoAnswer, "No answer from 127.0.0.1", status)) << Describe(status);
        // Compared with greater-than later, as the client may start over several times before an
        // answer comes.
        const int searches = gateway.Searches();
        const int descriptions = gateway.DescriptionRequests();
        const std::uint32_t answers = status.Answers;

        gateway.AnswerConnectedSince(10);
        ASSERT_TRUE(WaitForStatus(router, [](const TRouterStatus& s) { return s.State == TState::Connected; }, status))
            << Describe(status);
        // A range, because the uptime may have grown past 10 when it is read. Staying below 5000
        // shows that it belongs to the new connection and is not left over from the old one.
        EXPECT_GE(status.Uptime, 10);
        EXPECT_LT(status.Uptime, 5000);
        // The count of answers carries on through the restart and is not set back to zero.
        EXPECT_GT(status.Answers, answers);
        EXPECT_GT(gateway.DescriptionRequests(), descriptions) << "the description is read again";
        if (discover) {
            EXPECT_GT(gateway.Searches(), searches);
        } else {
            EXPECT_EQ(gateway.Searches(), 0);
        }
    }
}

// The destructor returns while the worker waits on the network; the worker then lets go
// of the connection it held.
TEST(RouterTest, DestructionDoesNotWaitForTheNetwork) {
    // Ten minutes, far beyond kWaitLimit. The destructor is not timed: if it waited for the
    // network, the test would visibly stall here.
    constexpr DWORD kLong = 600000;
    struct TCase {
        const char* name;
        std::function<void(TFakeGateway&, TRouterOptions&)> setup;
        // Without this the client could be destroyed before its worker had begun to wait, and the
        // row would pass without testing anything.
        std::function<bool(TFakeGateway&, TWinRouter&)> waiting;  // the positive sign
        // True where an HTTP answer is outstanding; the search and the pause have no connection
        // for the fake to see closed.
        bool holdsConnection;
    };
    const TCase cases[] = {
        {"an answer that never comes",
         [](TFakeGateway& g, TRouterOptions& o) {
             g.AnswerNothing();
             o.TimeoutMs = kLong;
         },
         [](TFakeGateway& g, TWinRouter&) { return g.StatusRequests() > 0; }, true},
        {"an answer that never ends",
         [](TFakeGateway& g, TRouterOptions& o) {
             g.AnswerEndless();
             o.TimeoutMs = kLong;
         },
         [](TFakeGateway& g, TWinRouter&) { return g.StatusRequests() > 0; }, true},
        {"a search nobody answers",
         [](TFakeGateway& g, TRouterOptions& o) {
             g.SetSsdpLocations({});
             // Turns the client back to searching, since Options had given it a Location. The
             // time-out set below then bounds the search.
             o.Location.clear();
             o.TimeoutMs = kLong;
         },
         [](TFakeGateway& g, TWinRouter&) { return g.Searches() >= 2; }, false},
        {"the pause between two questions", [](TFakeGateway&, TRouterOptions& o) { o.PollMs = kLong; },
         [](TFakeGateway&, TWinRouter& r) { return r.Latest().State == TState::Connected; }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeGateway gateway;
        TRouterOptions options = Options(gateway, false);
        c.setup(gateway, options);
        // On the heap, so that reset can destroy it at a chosen moment while the gateway stays
        // alive to observe the result.
        auto router = std::make_unique<TWinRouter>(options);
        ASSERT_TRUE(WaitFor([&] { return c.waiting(gateway, *router); }, kWaitLimit, 10));
        router.reset();
        if (c.holdsConnection) {
            // Waited for and not checked at once, because the destructor may return before the
            // worker has closed its connection. The count of one shows that a single connection
            // was let go.
            EXPECT_TRUE(WaitFor([&] { return gateway.Hangups() == 1; }, kWaitLimit, 10));
        }
    }
}

// The search's receive, put in its place: a reset (as an ICMP "port unreachable" gives) for
// the first tries, recvfrom's own after them; it counts its tries and sets the stop event
// at one of them.
struct TResettingReceive {
    // Static because SearchGateway receives a plain function pointer, which cannot carry an object
    // along. The values outlive a call, so each case sets all four before it searches.
    static inline int Tries = 0;
    // How many of the first tries fail. With 1 the first try fails and the second really receives;
    // with INT_MAX none gets through.
    static inline int Resets = 0;
    // Zero means never, since the counter is already 1 at the first comparison.
    static inline int StopAt = 0;
    static inline HANDLE Stop = nullptr;
    // Has the signature and calling convention of recvfrom, so that it can stand in for it through
    // a pointer.
    static int WSAAPI Receive(SOCKET s, char* buffer, int size, int flags, sockaddr* from, int* fromSize) {
        // The event is set before the error is returned, so the search finds it already set when
        // it comes to its pause. With StopAt at 3, a fourth try would mean that the pause ignored
        // it.
        if (++Tries == StopAt) SetEvent(Stop);
        if (Tries > Resets) return recvfrom(s, buffer, size, flags, from, fromSize);
        // Winsock callers read the reason from the thread's last error, so it has to be set right
        // before the return.
        WSASetLastError(WSAECONNRESET);
        return SOCKET_ERROR;
    }
};

// A receive error is tried again after a pause, not at once: an error that persists costs a
// few tries a second (it cost thousands), the stop event ends the search at once, and a
// single reset does not keep the reply after it from being taken.
TEST(SearchGatewayTest, AReceiveErrorIsTriedAgainAfterAPause) {
    const struct {
        const char* what;
        int resets;
        int stopAt;
        // Short where the window itself must end the search. The other two rows get ten seconds,
        // so that the stop event or the reply ends it and not the clock.
        DWORD windowMs;
        TSearchOutcome outcome;
        // Two tries at least show that the error was retried. Thirty in a window of 1000 ms is one
        // about every 33 ms, which a loop without a pause would exceed by far. The stopped row
        // allows exactly three.
        int minTries, maxTries;
    } cases[] = {
        {"the error persists", INT_MAX, 0, 1000, TSearchOutcome::NothingFound, 2, 30},
        {"stopped in the errors", INT_MAX, 3, kPatientTimeoutMs, TSearchOutcome::Stopped, 3, 3},
        {"one reset, then the reply", 1, 0, kPatientTimeoutMs, TSearchOutcome::Found, 2, 100},
    };
    // Shared by all rows, and it replies to every search. In the first two rows the reply goes
    // unread because the receive keeps failing, so their outcomes come from the errors and not
    // from a silent network.
    TFakeGateway gateway;
    // A manual-reset event, initially not set. Once set it stays so, whoever waits on it.
    const TKernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the event set in the second row would stop the third before it could read
        // its reply.
        ResetEvent(stop.get());
        TResettingReceive::Tries = 0;
        TResettingReceive::Resets = c.resets;
        TResettingReceive::StopAt = c.stopAt;
        TResettingReceive::Stop = stop.get();
        // Calls the search directly, without a client or its worker, so that the receive function
        // can be replaced and the outcome arrives as a return value.
        const TSearchResult result =
            SearchGateway("127.0.0.1", gateway.SsdpPort(), c.windowMs, stop.get(), &TResettingReceive::Receive);
        EXPECT_EQ(result.Outcome, c.outcome);
        EXPECT_GE(TResettingReceive::Tries, c.minTries);
        EXPECT_LE(TResettingReceive::Tries, c.maxTries);
        // A Location comes with Found alone; the other outcomes must leave it empty.
        EXPECT_EQ(result.Location, c.outcome == TSearchOutcome::Found ? gateway.DescriptionUrl() : "");
    }
}

}  // namespace
}  // namespace quorvel
