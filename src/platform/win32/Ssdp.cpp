/*
 * Sends one UDP search per gateway type from a single non-blocking socket, then reads replies
 * until one is accepted, the window ends or the stop event is set. A datagram goes first through
 * ReplyLocation, which wants a 200 status and a matching ST, and then through
 * IsAcceptableLocation, which ties the URL to the sender's address. A reply that fails either
 * check is dropped and the wait goes on, so the first acceptable one wins.
 */
#include "platform/win32/Ssdp.h"

#include <ws2tcpip.h>

#include <cctype>
#include <cstdint>

#include "platform/win32/Http.h"
#include "base/Text.h"
#include "platform/win32/Sockets.h"

namespace quorvel {

namespace {

// Used in both directions: each entry goes out as an ST, and a reply must name one of them in its
// own ST.
const char* const kGatewayTypes[] = {
    "urn:schemas-upnp-org:device:InternetGatewayDevice:1",
    "urn:schemas-upnp-org:device:InternetGatewayDevice:2",
};


}  // namespace

std::optional<std::string> ReplyLocation(const std::string& reply) {
    std::optional<std::string> location;
    bool gateway = false;
    std::size_t at = 0;
    for (bool first = true; at < reply.size(); first = false) {
        std::size_t end = reply.find('\n', at);
        if (end == std::string::npos) end = reply.size();
        const std::string line = Trim(reply.substr(at, end - at));
        // Lands past the end when the last line has no LF, which ends the loop.
        at = end + 1;
        // Index 7, the minor version, may be any character; " 200" fills indexes 8 to 11, hence
        // the minimum of 12.
        if (first) {
            // "HTTP/1.1 200 OK"
            if (line.rfind("HTTP/1.", 0) != 0 || line.size() < 12 || line.compare(8, 4, " 200") != 0) return std::nullopt;
            continue;
        }
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        // The first LOCATION counts, even an empty one, which then fails the check after the loop.
        // For ST, one match is enough, whatever other ST lines say.
        if (EqualNoCase(name, "LOCATION") && !location) {
            location = value;
        } else if (EqualNoCase(name, "ST")) {
            for (const char* type : kGatewayTypes) gateway = gateway || EqualNoCase(value, type);
        }
    }
    if (!gateway || !location || location->empty()) return std::nullopt;
    return location;
}

// Both sides are compared as numbers. A host name does not parse as IPv4 and so fails, as does a
// public address even when it is the sender's own.
bool IsAcceptableLocation(const std::string& location, const std::string& sender) {
    const auto url = ParseHttpUrl(location);
    if (!url) return false;
    const auto host = ParseIpv4(url->Host);
    const auto from = ParseIpv4(sender);
    return host && from && *host == *from && IsLocalAddress(*host);
}

TSearchResult SearchGateway(const std::string& address, unsigned short port, DWORD windowMs, HANDLE stop) {
    TSearchResult result;
    const auto target = ParseIpv4(address);
    if (!target) return result;
    TSocket socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    // Non-blocking, so that an empty queue shows as WSAEWOULDBLOCK and the waiting is left to
    // WaitSocket, which is given the deadline and the stop event. Returns from here through the
    // sends keep the default outcome, Failed.
    if (!socket.Valid() || !SetNonBlocking(socket.Get())) return result;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return result;
    // True for a first octet of 224 to 239, the multicast range: 239 is 0xEF, whose top four bits
    // are 0xE.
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
        // MX lets a device delay its reply by up to 2 seconds, so a shorter window can miss some.
        const std::string search = "M-SEARCH * HTTP/1.1\r\nHOST: " + address + ":" + std::to_string(port) +
                                   "\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\nST: " + type + "\r\n\r\n";
        if (sendto(socket.Get(), search.data(), static_cast<int>(search.size()), 0,
                   reinterpret_cast<const sockaddr*>(&to), sizeof to) != static_cast<int>(search.size()))
            return result;
    }

    // The window starts once both searches are out. With a windowMs of 0 the loop does not run and
    // the outcome is NothingFound.
    const ULONGLONG deadline = GetTickCount64() + windowMs;
    result.Outcome = TSearchOutcome::NothingFound;
    while (GetTickCount64() < deadline) {
        char buffer[2048];
        sockaddr_in from{};
        int fromSize = sizeof from;
        const int n =
            recvfrom(socket.Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n > 0) {
            const auto location = ReplyLocation(std::string(buffer, static_cast<std::size_t>(n)));
            if (location && IsAcceptableLocation(*location, FormatIpv4(ntohl(from.sin_addr.s_addr)))) {
                result.Outcome = TSearchOutcome::Found;
                result.Location = *location;
                return result;
            }
            continue;
        }
        // Other errors (an ICMP "port unreachable" shows as a reset, a datagram too long
        // for the buffer) end one reply, not the search.
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) continue;
        // Ready leads back to recvfrom. A timeout and a failed wait both return the NothingFound
        // set before the loop.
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
