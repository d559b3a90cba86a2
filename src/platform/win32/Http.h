// A minimal HTTP/1.1 client over Winsock for devices on the local network: one request
// per connection, straight to the device (no proxy, no cookies, no redirects, no cache),
// with one deadline over the whole exchange, so that a device that drips its answer a
// byte at a time cannot hold the caller. The caller has started Winsock.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

struct THttpUrl {
    std::string Host;  // as written: an IPv4 literal or a name
    unsigned short Port = 80;
    std::string Path = "/";  // with the query, without the fragment
};

// An http:// URL with a host (no user name, no IPv6 literal); nullopt otherwise.
std::optional<THttpUrl> ParseHttpUrl(const std::string& url);
// The reference made absolute against base (an http URL); empty when it cannot be.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// Strict dotted decimal: four numbers 0..255 without leading zeros. Host byte order.
std::optional<std::uint32_t> ParseIpv4(const std::string& text);
std::string FormatIpv4(std::uint32_t address);

enum class THttpOutcome {
    Complete,      // a whole response arrived (whatever its status)
    Stopped,       // the stop event was set
    NoHost,        // the host name could not be looked up
    NotLocal,      // the host is not on the local network, and only a local one was asked for
    NoConnection,  // the host could not be reached, or reset before answering
    NoAnswer,      // the deadline passed before the first byte of an answer
    NotInTime,     // the deadline passed during the answer
    TooLong,       // the body (or the head) is beyond its cap
    NotHttp,       // what came back is not an HTTP response
    CutShort,      // the connection ended before the body did
};

struct THttpRequest {
    std::string Method = "GET";
    THttpUrl Url;
    std::string Headers;  // further header lines, each ending in CRLF
    std::string Body;
    std::size_t MaxBody = 0;
    DWORD TimeoutMs = 0;    // from the connect to the last byte
    HANDLE Stop = nullptr;  // a manual-reset event; once set, the exchange ends within ~50 ms
    // Only a host on the local network: its address, looked up once and then connected to,
    // must be private, link-local or loopback.
    bool LocalOnly = false;
};

struct THttpResponse {
    THttpOutcome Outcome = THttpOutcome::NoConnection;
    int Status = 0;  // Complete: the status code
    std::string Body;
};

THttpResponse HttpExchange(const THttpRequest& request);

// A private (10/8, 172.16/12, 192.168/16), link-local (169.254/16) or loopback (127/8)
// IPv4 address, in host order.
bool IsLocalAddress(std::uint32_t address);

}  // namespace quorvel
