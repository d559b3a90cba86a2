/*
 * Parses, builds and resolves http URLs, and reads IPv4 addresses as 32-bit numbers with the first
 * octet on top. ParseHttpUrl splits a URL into host, port and path, leaning on LooksNumeric and
 * ParseIpv4 to refuse odd spellings of an address. ResolveUrl parses its base that way and joins
 * the reference to it as text. An empty optional or an empty string means refusal.
 */
#include "upnp/Url.h"

#include <algorithm>
#include <cctype>

#include "upnp/Ascii.h"

namespace quorvel {

namespace {

// Every part between the dots a number, in any of the forms the resolver takes from
// inet_aton of old (decimal, octal with a leading 0, hex with 0x): the host is an address.
bool LooksNumeric(const std::string& host) {
    bool any = false;
    for (std::size_t at = 0; at <= host.size();) {
        // Without a further dot, find gives npos and the minimum makes it the end of the text; at
        // then moves past the size and ends the loop.
        const std::size_t end = std::min(host.find('.', at), host.size());
        const std::string part = host.substr(at, end - at);
        at = end + 1;
        // Empty parts are passed over, so "1.2.3.4." still looks numeric and is then refused by
        // ParseIpv4. Dots alone are not a number.
        if (part.empty()) continue;
        any = true;
        const bool hex = part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X');
        for (std::size_t i = hex ? 2 : 0; i < part.size(); ++i)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(part[i])) != 0 : IsDigit(part[i]))) return false;
    }
    return any;
}

}  // namespace

// Strict form: four parts of one to three digits, with nothing before or after.
std::optional<std::uint32_t> ParseIpv4(const std::string& text) {
    std::uint32_t address = 0;
    std::size_t at = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet != 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const std::size_t start = at;
        std::uint32_t value = 0;
        // Stops after three digits; a fourth then fails the test for a dot, or the one for the end
        // of the text.
        while (at < text.size() && IsDigit(text[at]) && at - start < 3)
            value = value * 10 + static_cast<std::uint32_t>(text[at++] - '0');
        const std::size_t digits = at - start;
        // A leading zero is refused because some readers take it as octal: "010" could mean 10 or
        // 8. A plain "0" is fine.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return std::nullopt;
        address = address << 8 | value;
    }
    if (at != text.size()) return std::nullopt;
    return address;
}

std::string FormatIpv4(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

// Leaves out port 80, the default for http, as is usual in a Host header and in a URL.
std::string Authority(const THttpUrl& url) {
    return url.Port == 80 ? url.Host : url.Host + ":" + std::to_string(url.Port);
}

std::optional<THttpUrl> ParseHttpUrl(const std::string& url) {
    const std::string scheme = "http://";
    if (!StartsWithNoCase(url, scheme)) return std::nullopt;
    // Nothing that could break the request line open: no spaces, controls or non-ASCII.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const std::size_t end = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, end);
    // User names and IPv6 literals are not supported; without "@" and brackets, the first colon
    // can only start the port.
    if (authority.find_first_of("@[]") != std::string::npos) return std::nullopt;

    THttpUrl parsed;
    const std::size_t colon = authority.find(':');
    parsed.Host = authority.substr(0, colon);
    if (parsed.Host.empty()) return std::nullopt;
    for (char c : parsed.Host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return std::nullopt;
    // An address only as four decimal numbers: the short forms of old (192.168.7 for
    // 192.168.0.7), octal and hex are not what a person means.
    if (LooksNumeric(parsed.Host) && !ParseIpv4(parsed.Host)) return std::nullopt;
    if (colon != std::string::npos && colon + 1 < authority.size()) {
        const std::string port = authority.substr(colon + 1);
        const auto value = port.size() <= 5 ? ParseDecimal(port) : std::nullopt;
        // Five digits reach 99999, so the range is still tested before the cast to 16 bits. A
        // second colon fails in ParseDecimal.
        if (!value || *value == 0 || *value > 65535) return std::nullopt;
        parsed.Port = static_cast<unsigned short>(*value);
    }
    std::string path = end == std::string::npos ? std::string() : rest.substr(end);
    path = path.substr(0, path.find('#'));
    parsed.Path = path.empty() || path[0] != '/' ? "/" + path : path;
    return parsed;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
    const auto parsed = ParseHttpUrl(base);
    if (!parsed || reference.empty()) return {};
    // A scheme of its own: only http is followed.
    const std::size_t colon = reference.find(':');
    // A colon marks a scheme only before the first slash, question mark or hash, so "ctl?u=a:b"
    // stays relative.
    if (colon != std::string::npos && colon < reference.find_first_of("/?#") &&
        std::isalpha(static_cast<unsigned char>(reference[0])))
        return StartsWithNoCase(reference, "http://") ? reference : std::string();
    if (reference.rfind("//", 0) == 0) return "http:" + reference;
    const std::string root = "http://" + Authority(*parsed);
    if (reference[0] == '/') return root + reference;
    // The query goes first, since a slash inside it would mislead the search for the last
    // directory.
    const std::string path = parsed->Path.substr(0, parsed->Path.find('?'));
    if (reference[0] == '?') return root + path + reference;
    // With the base path "/igd/desc.xml" the reference "ctl" becomes "/igd/ctl".
    return root + path.substr(0, path.rfind('/') + 1) + reference;
}

// Each shift leaves just the network bits. For the /12 these are 172 and the upper half of the
// second octet: 172.31 gives 1 there and matches, 172.32 gives 2 and does not.
bool IsLocalAddress(std::uint32_t address) {
    return (address >> 24) == 10 ||                  // 10/8
           (address >> 20) == (172u << 4 | 1u) ||    // 172.16/12
           (address >> 16) == (192u << 8 | 168u) ||  // 192.168/16
           (address >> 16) == (169u << 8 | 254u) ||  // 169.254/16
           (address >> 24) == 127;                   // 127/8
}

}  // namespace quorvel
