// The search for the Internet gateway on the local network: an SSDP M-SEARCH over UDP for
// both versions of the gateway device, and the first reply whose LOCATION may be trusted.
// The caller has started Winsock.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace quorvel {

enum class TSearchOutcome { Found, NothingFound, Stopped, Failed };

struct TSearchResult {
    TSearchOutcome Outcome = TSearchOutcome::Failed;
    std::string Location;  // Found: the device description URL
};

// Sends the searches to address:port (an IPv4 literal; a multicast group gets the TTL of
// 2 that SSDP asks for) and waits up to windowMs for a reply it accepts, or until stop
// is set.
TSearchResult SearchGateway(const std::string& address, unsigned short port, DWORD windowMs, HANDLE stop);

// The LOCATION of a search reply: a 200 reply about one of the gateway types searched
// for. Header names in any case.
std::optional<std::string> ReplyLocation(const std::string& reply);

// Only a device on this network is taken for the router: an http URL whose host is a
// private, link-local or loopback IPv4 literal and is the address the reply came from
// (sender, dotted decimal). Never a name, whose answer could lie elsewhere.
bool IsAcceptableLocation(const std::string& location, const std::string& sender);

}  // namespace quorvel
