/*
 * Filters search replies in two steps: ReplyLocation takes the LOCATION text out of the reply, and
 * IsAcceptableLocation holds such a text against the sender's address. The first does not look at
 * the URL itself, so both must pass before the device is asked.
 */
#include "upnp/SsdpReply.h"

#include "upnp/Ascii.h"
#include "upnp/Url.h"

namespace quorvel {

std::optional<std::string> ReplyLocation(const std::string& reply) {
    std::optional<std::string> location;
    bool gateway = false;
    std::size_t at = 0;
    for (bool first = true; at < reply.size(); first = false) {
        // Lines are split at LF and Trim takes off the CR, so a bare LF works as well.
        std::size_t end = reply.find('\n', at);
        if (end == std::string::npos) end = reply.size();
        const std::string line = Trim(std::string_view(reply).substr(at, end - at));
        at = end + 1;
        if (first) {
            // "HTTP/1.1 200 OK"
            if (line.rfind("HTTP/1.", 0) != 0 || line.size() < 12 || line.compare(8, 4, " 200") != 0) return std::nullopt;
            continue;
        }
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = Trim(std::string_view(line).substr(0, colon));
        // Split at the first colon, so the one in "http:" stays in the value.
        const std::string value = Trim(std::string_view(line).substr(colon + 1));
        // The first LOCATION counts, while any ST line may name the gateway; their order does not
        // matter.
        if (EqualNoCase(name, "LOCATION") && !location) {
            location = value;
        } else if (EqualNoCase(name, "ST")) {
            for (const char* type : kGatewayTypes) gateway = gateway || EqualNoCase(value, type);
        }
    }
    if (!gateway || !location || location->empty()) return std::nullopt;
    return location;
}

bool IsAcceptableLocation(const std::string& location, const std::string& sender) {
    const auto url = ParseHttpUrl(location);
    if (!url) return false;
    const auto host = ParseIpv4(url->Host);
    const auto from = ParseIpv4(sender);
    // Compared as numbers, after both texts have passed the strict parse.
    return host && from && *host == *from && IsLocalAddress(*host);
}

}  // namespace quorvel
