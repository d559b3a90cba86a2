// What the values of the router's SOAP answers mean: its connection status and uptime
// (GetStatusInfo) and its external address (GetExternalIPAddress).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "upnp/UpnpDocuments.h"

namespace quorvel {

// Ten years: a longer uptime is no uptime at all, and the answer is refused as one that has
// none. (The judge of the answers passes over one of more than five years: monitor/.)
inline constexpr std::int64_t kLongestUptimeRead = 10LL * 366 * 24 * 60 * 60;
// What the router calls its state is shown cut to this many characters.
inline constexpr std::size_t kMaxShownStatus = 32;

// Digits only: no sign, no blanks inside, nothing beyond kLongestUptimeRead.
std::optional<std::int64_t> ParseUptime(const std::string& text);

// What the router calls its state, fit for one ASCII line: printable ASCII kept, anything
// else a '?', at most kMaxShownStatus characters.
std::string ShownStatus(const std::string& text);

// What an answer to GetStatusInfo says.
struct TStatusVerdict {
    enum class TKind {
        Refused,       // of no use: Detail says why
        Disconnected,  // not (yet, or no longer) up: Detail says what the router called it
        Connected,     // up for Uptime seconds
    };
    TKind Kind = TKind::Refused;
    std::string Detail;  // Refused, Disconnected: the line for the window
    std::int64_t Uptime = 0;
};

// Connected in any case of the letters; any other status word (Connecting,
// PendingDisconnect, Unconfigured...) is not up. A connected answer needs an uptime.
TStatusVerdict JudgeStatusInfo(const TStatusInfo& info);

// The external address when it is a strict dotted-decimal IPv4 address; empty otherwise.
std::string ExternalAddressValue(const TExternalAddressInfo& info);

}  // namespace quorvel
