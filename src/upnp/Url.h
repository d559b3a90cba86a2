// The http URLs and IPv4 addresses of devices on the local network, as the router's
// search, its description and a person's typing give them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

struct THttpUrl {
    std::string Host;  // as written: an IPv4 literal or a name
    unsigned short Port = 80;
    std::string Path = "/";  // with the query, without the fragment
};

// An http:// URL with a host (no user name, no IPv6 literal); a host of numbers alone only
// as strict dotted decimal (see ParseIpv4); nullopt otherwise.
std::optional<THttpUrl> ParseHttpUrl(const std::string& url);
// The host and port as the Host header carries them (the port only when not 80).
std::string Authority(const THttpUrl& url);
// The reference made absolute against base (an http URL); empty when it cannot be.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// Strict dotted decimal: four numbers 0..255 without leading zeros. Host byte order.
std::optional<std::uint32_t> ParseIpv4(const std::string& text);
std::string FormatIpv4(std::uint32_t address);

// A private (10/8, 172.16/12, 192.168/16), link-local (169.254/16) or loopback (127/8)
// IPv4 address, in host order.
bool IsLocalAddress(std::uint32_t address);

}  // namespace quorvel
