// The search for the Internet gateway on the local network: an SSDP M-SEARCH over UDP for
// both versions of the gateway device, and the first reply whose LOCATION may be trusted
// (upnp/SsdpReply.h reads the replies). The caller has started Winsock.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

namespace quorvel {

enum class TSearchOutcome { Found, NothingFound, Stopped, Failed };

struct TSearchResult {
    TSearchOutcome Outcome = TSearchOutcome::Failed;
    std::string Location;  // Found: the device description URL
};

// How a reply is received: recvfrom, or a test's stand-in for it.
using TReceiveFrom = int(WSAAPI*)(SOCKET, char*, int, int, sockaddr*, int*);

// Sends the searches to address:port (an IPv4 literal; a multicast group gets the TTL of
// 2 that SSDP asks for) and waits up to windowMs for a reply it accepts, or until stop
// is set. A receive that fails is tried again after a pause, never at once.
TSearchResult SearchGateway(const std::string& address, unsigned short port, DWORD windowMs, HANDLE stop,
                            TReceiveFrom receive = recvfrom);

}  // namespace quorvel
