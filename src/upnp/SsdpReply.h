// What a reply to the search for the Internet gateway (SSDP, over UDP) says, and whether
// the device it names may be asked.
#pragma once

#include <optional>
#include <string>

namespace quorvel {

// The device types searched for: both versions of the Internet gateway.
inline constexpr const char* kGatewayTypes[] = {
    "urn:schemas-upnp-org:device:InternetGatewayDevice:1",
    "urn:schemas-upnp-org:device:InternetGatewayDevice:2",
};

// The LOCATION of a search reply: a 200 reply about one of the gateway types searched
// for. Header names in any case.
std::optional<std::string> ReplyLocation(const std::string& reply);

// Only a device on this network is taken for the router: an http URL whose host is a
// private, link-local or loopback IPv4 literal and is the address the reply came from
// (sender, dotted decimal). Never a name, whose answer could lie elsewhere.
bool IsAcceptableLocation(const std::string& location, const std::string& sender);

}  // namespace quorvel
