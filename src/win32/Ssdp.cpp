#include "win32/Ssdp.h"

#include <ws2tcpip.h>

#include <algorithm>

#include "win32/Sockets.h"
#include "upnp/SsdpReply.h"
#include "upnp/Url.h"

namespace quorvel {

namespace {

// After a receive error, as long as one slice of a wait on the socket: an error that
// persists (one the socket reports again at once) costs a try every so often, not a core.
constexpr ULONGLONG kErrorPauseMs = 50;

}  // namespace

TSearchResult SearchGateway(const std::string& address, unsigned short port, DWORD windowMs, HANDLE stop,
                            TReceiveFrom receive) {
    TSearchResult result;
    const auto target = ParseIpv4(address);
    if (!target) return result;
    TSocket socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!socket.Valid() || !SetNonBlocking(socket.Get())) return result;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return result;
    if ((*target >> 28) == 0xE) {
        // Two hops at most, as SSDP asks: the search stays near.
        const DWORD ttl = 2;
        setsockopt(socket.Get(), IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl), sizeof ttl);
    }

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(*target);
    for (const char* type : kGatewayTypes) {
        const std::string search = "M-SEARCH * HTTP/1.1\r\nHOST: " + address + ":" + std::to_string(port) +
                                   "\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\nST: " + type + "\r\n\r\n";
        if (sendto(socket.Get(), search.data(), static_cast<int>(search.size()), 0,
                   reinterpret_cast<const sockaddr*>(&to), sizeof to) != static_cast<int>(search.size()))
            return result;
    }

    const ULONGLONG deadline = GetTickCount64() + windowMs;
    result.Outcome = TSearchOutcome::NothingFound;
    while (GetTickCount64() < deadline) {
        char buffer[2048];
        sockaddr_in from{};
        int fromSize = sizeof from;
        const int n = receive(socket.Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n > 0) {
            const auto location = ReplyLocation(std::string(buffer, static_cast<std::size_t>(n)));
            if (location && IsAcceptableLocation(*location, FormatIpv4(ntohl(from.sin_addr.s_addr)))) {
                result.Outcome = TSearchOutcome::Found;
                result.Location = *location;
                return result;
            }
            continue;
        }
        if (n == 0) continue;  // an empty datagram: no reply
        // Other errors (an ICMP "port unreachable" shows as a reset, a datagram too long
        // for the buffer) end one reply, not the search; the next try comes after a pause
        // that gives way to the stop event.
        if (WSAGetLastError() != WSAEWOULDBLOCK) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) break;
            const auto pause = static_cast<DWORD>(std::min(deadline - now, kErrorPauseMs));
            if (stop == nullptr) {
                Sleep(pause);
            } else if (WaitForSingleObject(stop, pause) == WAIT_OBJECT_0) {
                result.Outcome = TSearchOutcome::Stopped;
                return result;
            }
            continue;
        }
        switch (WaitSocket(socket.Get(), false, deadline, stop)) {
            case TWait::Ready:
                break;
            case TWait::Stopped:
                result.Outcome = TSearchOutcome::Stopped;
                return result;
            case TWait::TimedOut:
            case TWait::Failed:
                return result;
        }
    }
    return result;
}

}  // namespace quorvel
