// A reply to the search for the gateway, and whether the device it names may be asked.
#include "upnp/SsdpReply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

// (Public addresses stand in this table only: no test sends anything there.)
TEST(SsdpReplyTest, OnlyALiteralLocalAddressOfTheSenderIsTaken) {
    struct TCase {
        const char* location;
        const char* sender;
        bool taken;
    };
    const TCase cases[] = {
        {"http://192.168.1.1:5000/rootDesc.xml", "192.168.1.1", true},
        {"http://10.0.0.138/desc.xml", "10.0.0.138", true},
        {"http://172.16.0.1/", "172.16.0.1", true},
        {"http://172.31.255.254:80/", "172.31.255.254", true},
        {"http://169.254.10.1:49152/", "169.254.10.1", true},
        {"http://127.0.0.1:2869/", "127.0.0.1", true},
        {"HTTP://192.168.1.1/", "192.168.1.1", true},
        // public
        {"http://8.8.8.8/rootDesc.xml", "8.8.8.8", false},
        {"http://172.32.0.1/", "172.32.0.1", false},
        {"http://172.15.255.255/", "172.15.255.255", false},
        {"http://192.169.1.1/", "192.169.1.1", false},
        {"http://11.0.0.1/", "11.0.0.1", false},
        {"http://239.255.255.250/", "239.255.255.250", false},
        // not the sender
        {"http://192.168.1.1/", "192.168.1.2", false},
        {"http://192.168.1.1/", "8.8.8.8", false},
        // not a literal IPv4 address, or not one written plainly
        {"http://router.lan/", "192.168.1.1", false},
        {"http://localhost/", "127.0.0.1", false},
        {"http://0x7f.0.0.1/", "127.0.0.1", false},
        {"http://127.1/", "127.0.0.1", false},
        {"http://192.168.001.001/", "192.168.1.1", false},
        {"http://[::1]/", "127.0.0.1", false},
        // not an http URL that can be asked
        {"http://192.168.1.1@8.8.8.8/", "8.8.8.8", false},
        {"http://8.8.8.8@192.168.1.1/", "192.168.1.1", false},
        {"https://192.168.1.1/", "192.168.1.1", false},
        {"http://192.168.1.1:99999/", "192.168.1.1", false},
        {"http://192.168.1.1/a b", "192.168.1.1", false},
        {"http://192.168.1.1/a\r\nX-Evil: 1", "192.168.1.1", false},
        {"", "192.168.1.1", false},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the message names both inputs,
    // since several rows share a location or a sender.
    for (const TCase& c : cases)
        EXPECT_EQ(IsAcceptableLocation(c.location, c.sender), c.taken) << c.location << " from " << c.sender;
}

// ReplyLocation needs three things together: a 200 status line, an ST header with a known gateway
// type, and a LOCATION that is not empty. Most refused rows lack just one of them, so a failing
// row points at the check concerned.
TEST(SsdpReplyTest, AReplyAboutAGatewayGivesItsLocation) {
    // Taken from the shared list rather than spelled out, so these rows follow a change to the
    // first type there.
    const std::string st1 = std::string("ST: ") + kGatewayTypes[0] + "\r\n";
    struct TCase {
        std::string reply;
        std::optional<std::string> location;
    };
    // Blanks around the address are dropped, and a reply that stops after its last header line,
    // without the blank line, still counts. A LOCATION after the blank line is outside the head
    // and is not read. An empty LOCATION gives no value at all rather than an empty string, and
    // version 3 of the gateway type is not accepted.
    const TCase cases[] = {
        {"HTTP/1.1 200 OK\r\n" + st1 + "LOCATION: http://192.168.1.1/x.xml\r\n\r\n", "http://192.168.1.1/x.xml"},
        {"HTTP/1.1 200 OK\r\nlocation:http://192.168.1.1/x.xml\r\nst: " + std::string(kGatewayTypes[1]) + "\r\n\r\n",
         "http://192.168.1.1/x.xml"},
        {"HTTP/1.1 404 Not Found\r\n" + st1 + "LOCATION: http://192.168.1.1/x.xml\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: http://192.168.1.1/x.xml\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\n" + st1 + "\r\n", std::nullopt},
        {"NOTIFY * HTTP/1.1\r\n" + st1 + "LOCATION: http://192.168.1.1/x.xml\r\n\r\n", std::nullopt},
        {"", std::nullopt},
        // line ends of LF alone; the first LOCATION; the type in any case; nothing after the head
        {"HTTP/1.1 200 OK\n" + st1 + "LOCATION: http://192.168.1.1/x.xml\n\n", "http://192.168.1.1/x.xml"},
        {"HTTP/1.1 200 OK\r\n" + st1 + "LOCATION: http://192.168.1.1/a\r\nLOCATION: http://192.168.1.1/b\r\n\r\n",
         "http://192.168.1.1/a"},
        {"HTTP/1.1 200 OK\r\nST:URN:SCHEMAS-UPNP-ORG:DEVICE:INTERNETGATEWAYDEVICE:1\r\nLocation:  http://192.168.1.1/x  \r\n",
         "http://192.168.1.1/x"},
        {"HTTP/1.1 200 OK\r\n" + st1 + "\r\nLOCATION: http://192.168.1.1/x.xml\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\n" + st1 + "LOCATION:\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:3\r\nLOCATION: http://192.168.1.1/x\r\n",
         std::nullopt},
    };
    // Comparing optionals keeps "no location" apart from an empty one, which a plain string could
    // not do.
    for (const TCase& c : cases) EXPECT_EQ(ReplyLocation(c.reply), c.location) << c.reply;
}

}  // namespace
}  // namespace quorvel
