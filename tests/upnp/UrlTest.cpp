// The URLs and addresses of devices on the local network.
#include "upnp/Url.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {
namespace {

// Checks the URL and IPv4 functions against tables of inputs and expected results. Refused inputs
// are rows like the others, since failure shows in the result: an empty optional from ParseHttpUrl
// and ParseIpv4, an empty string from ResolveUrl. The tests build on one another in places:
// Authority is checked on the URLs just parsed, FormatIpv4 on the addresses just read, and
// IsLocalAddress gets its numbers through ParseIpv4.
TEST(UrlTest, AnHttpUrlGivesItsHostPortAndPath) {
    struct TCase {
        const char* url;
        // When this is false the loop compares nothing further, so the remaining columns of such a
        // row have no effect.
        bool parsed;
        const char* host;
        unsigned short port;
        const char* path;
    };
    const TCase cases[] = {
        {"http://192.168.1.1:5000/rootDesc.xml", true, "192.168.1.1", 5000, "/rootDesc.xml"},
        {"http://192.168.1.1", true, "192.168.1.1", 80, "/"},
        {"HTTP://Router.lan/desc", true, "Router.lan", 80, "/desc"},
        {"http://router_1-a.lan:/x", true, "router_1-a.lan", 80, "/x"},  // an empty port is the default
        {"http://h:65535/", true, "h", 65535, "/"},
        {"http://h?x=1", true, "h", 80, "/?x=1"},
        {"http://h/a?b#frag", true, "h", 80, "/a?b"},
        {"http://h#frag", true, "h", 80, "/"},
        {"http://h/a/../b", true, "h", 80, "/a/../b"},  // as written: the device decides
        // not http, or no host
        {"https://h/", false, "", 0, ""},
        {"ftp://h/", false, "", 0, ""},
        {"//h/", false, "", 0, ""},
        {"http:/h/", false, "", 0, ""},
        {"http://", false, "", 0, ""},
        {"http:///x", false, "", 0, ""},
        {"http://:80/", false, "", 0, ""},
        {"", false, "", 0, ""},
        // a user name, an IPv6 literal, or a host no device has
        {"http://user@h/", false, "", 0, ""},
        {"http://user:pw@h/", false, "", 0, ""},
        {"http://[::1]/", false, "", 0, ""},
        {"http://h%41/", false, "", 0, ""},
        {"http://h!/", false, "", 0, ""},
        // ports
        {"http://h:0/", false, "", 0, ""},
        {"http://h:65536/", false, "", 0, ""},
        {"http://h:000080/", false, "", 0, ""},
        {"http://h:-1/", false, "", 0, ""},
        {"http://h:8o/", false, "", 0, ""},
        {"http://h:80:81/", false, "", 0, ""},
        // nothing that breaks the request line open
        {"http://h/a b", false, "", 0, ""},
        {"http://h/a\tb", false, "", 0, ""},
        {"http://h/a\r\nX-Evil: 1", false, "", 0, ""},
        {"http://h/\x7f", false, "", 0, ""},
        {"http://h/\xc3\xa9", false, "", 0, ""},
        // a host of numbers alone: only four decimal ones, not the resolver's other forms
        {"http://192.168.7", false, "", 0, ""},
        {"http://192.168.7:5000/rootDesc.xml", false, "", 0, ""},
        {"http://192.168", false, "", 0, ""},
        {"http://3232237319/", false, "", 0, ""},
        {"http://0xC0.0xA8.0.7/", false, "", 0, ""},
        {"http://0xc0a80007/", false, "", 0, ""},
        {"http://0300.0250.0.07/", false, "", 0, ""},
        {"http://192.168.0.007/", false, "", 0, ""},
        {"http://192.168.0.256/", false, "", 0, ""},
        {"http://192.168.0.7./", false, "", 0, ""},
        {"http://192.168.0.7.1/", false, "", 0, ""},
        {"http://0x/", false, "", 0, ""},
        {"http://192.168.0.7/", true, "192.168.0.7", 80, "/"},
        {"http://0.0.0.0/", true, "0.0.0.0", 80, "/"},
        // names that hold numbers
        {"http://3com/", true, "3com", 80, "/"},
        {"http://192.168.7.nip.io/", true, "192.168.7.nip.io", 80, "/"},
        {"http://0xgateway/", true, "0xgateway", 80, "/"},
        {"http://1e100/", true, "1e100", 80, "/"},
    };
    for (const TCase& c : cases) {
        const auto url = ParseHttpUrl(c.url);
        ASSERT_EQ(url.has_value(), c.parsed) << c.url;
        // A refused URL has no parts to compare, and the ASSERT has already settled that the
        // refusal was expected.
        if (!url) continue;
        EXPECT_EQ(url->Host, c.host) << c.url;
        EXPECT_EQ(url->Port, c.port) << c.url;
        EXPECT_EQ(url->Path, c.path) << c.url;
        // Authority leaves out port 80, also when the URL wrote it, and adds any other, as in
        // "h:65535". The inner parentheses make a std::string first; two plain character pointers
        // could not be added.
        EXPECT_EQ(Authority(*url), c.port == 80 ? std::string(c.host) : c.host + (":" + std::to_string(c.port)));
    }
}

// How a description's control URL (or URLBase) is made absolute, as gateways write them.
TEST(UrlTest, AReferenceIsResolvedAgainstItsBase) {
    struct TCase {
        const char* base;
        const char* reference;
        const char* resolved;  // empty: cannot be
    };
    const TCase cases[] = {
        {"http://10.0.0.1:5000/rootDesc.xml", "/ctl/IPConn", "http://10.0.0.1:5000/ctl/IPConn"},
        {"http://10.0.0.1:5000/rootDesc.xml", "ctl/IPConn", "http://10.0.0.1:5000/ctl/IPConn"},
        {"http://10.0.0.1:5000/a/b/desc.xml?x=1", "ctl", "http://10.0.0.1:5000/a/b/ctl"},
        {"http://10.0.0.1:5000/a/b/", "ctl", "http://10.0.0.1:5000/a/b/ctl"},
        {"http://10.0.0.1:5000/a/desc.xml", "?q=1", "http://10.0.0.1:5000/a/desc.xml?q=1"},
        {"http://10.0.0.1/desc.xml", "/ctl", "http://10.0.0.1/ctl"},  // port 80 is not written
        {"http://10.0.0.1:80/desc.xml", "/ctl", "http://10.0.0.1/ctl"},
        {"http://10.0.0.1:5000", "ctl", "http://10.0.0.1:5000/ctl"},
        {"http://10.0.0.1:5000/desc.xml", "http://10.0.0.2:49000/ctl", "http://10.0.0.2:49000/ctl"},
        {"http://10.0.0.1:5000/desc.xml", "HTTP://10.0.0.2/ctl", "HTTP://10.0.0.2/ctl"},
        {"http://10.0.0.1:5000/desc.xml", "//10.0.0.2/ctl", "http://10.0.0.2/ctl"},
        {"http://10.0.0.1:5000/desc.xml", "ctl:1", ""},  // a scheme of its own
        {"http://10.0.0.1:5000/desc.xml", "https://10.0.0.1/ctl", ""},
        {"http://10.0.0.1:5000/desc.xml", "/a:b", "http://10.0.0.1:5000/a:b"},
        {"http://10.0.0.1:5000/desc.xml", "1:2", "http://10.0.0.1:5000/1:2"},  // no letter: no scheme
        {"http://10.0.0.1:5000/desc.xml", "", ""},
        {"ftp://10.0.0.1/desc.xml", "/ctl", ""},
        {"", "/ctl", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResolveUrl(c.base, c.reference), c.resolved) << c.base << " + " << c.reference;
}

TEST(UrlTest, OnlyStrictDottedDecimalIsAnIpv4Address) {
    struct TCase {
        const char* text;
        std::optional<std::uint32_t> address;
    };
    const TCase cases[] = {
        {"0.0.0.0", 0u},
        {"192.168.1.1", 0xC0A80101u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"10.0.0.138", 0x0A00008Au},
        {"256.0.0.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"01.2.3.4", std::nullopt},
        {"1.2.3.04", std::nullopt},
        {"1.2.3.0004", std::nullopt},
        {"127.1", std::nullopt},
        {"0x7f.0.0.1", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.4/24", std::nullopt},
        {"::1", std::nullopt},
        {"", std::nullopt},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ParseIpv4(c.text), c.address) << c.text;
        // The way back must give the very same text, which is possible because the strict form has
        // just one spelling for each address.
        if (c.address) {
            EXPECT_EQ(FormatIpv4(*c.address), c.text);
        }
    }
}

TEST(UrlTest, LocalAddressesArePrivateLinkLocalOrLoopback) {
    struct TCase {
        const char* address;
        bool local;
    };
    const TCase cases[] = {
        {"10.0.0.0", true},        {"10.255.255.255", true},  {"9.255.255.255", false},  {"11.0.0.0", false},
        {"172.16.0.0", true},      {"172.31.255.255", true},  {"172.15.255.255", false}, {"172.32.0.0", false},
        {"192.168.0.0", true},     {"192.168.255.255", true}, {"192.167.255.255", false}, {"192.169.0.0", false},
        {"169.254.0.0", true},     {"169.254.255.255", true}, {"169.253.255.255", false}, {"169.255.0.0", false},
        {"127.0.0.1", true},       {"127.255.255.255", true}, {"128.0.0.0", false},       {"126.255.255.255", false},
        {"8.8.8.8", false},        {"0.0.0.0", false},        {"239.255.255.250", false}, {"255.255.255.255", false},
        {"100.64.0.1", false},  // carrier-grade NAT: the provider's, not this network's
    };
    // The parsed address is used without a test, so every row here has to be a strict dotted
    // decimal that ParseIpv4 accepts.
    for (const TCase& c : cases) EXPECT_EQ(IsLocalAddress(*ParseIpv4(c.address)), c.local) << c.address;
}

}  // namespace
}  // namespace quorvel
