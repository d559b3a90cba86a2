#include "upnp/SoapValues.h"

#include "upnp/Ascii.h"
#include "upnp/Url.h"

namespace quorvel {

namespace {

const char kNoStatus[] = "The router's answer has no connection status";
const char kNoUptime[] = "The router's answer has no uptime";
const char kBadUptime[] = "The router's answer has an invalid uptime";

}  // namespace

std::optional<std::int64_t> ParseUptime(const std::string& text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxUptime) return std::nullopt;
    return value;
}

std::string ShownStatus(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (shown.size() == kMaxShownStatus) break;
        shown += c >= ' ' && c <= '~' ? c : '?';
    }
    return shown;
}

TStatusVerdict JudgeStatusInfo(const TStatusInfo& info) {
    using TKind = TStatusVerdict::TKind;
    if (info.Status.empty()) return {TKind::Refused, kNoStatus};
    if (!EqualNoCase(info.Status, "Connected"))
        return {TKind::Disconnected, "Not connected (" + ShownStatus(info.Status) + ")"};
    if (info.Uptime.empty()) return {TKind::Refused, kNoUptime};
    const auto uptime = ParseUptime(info.Uptime);
    if (!uptime) return {TKind::Refused, kBadUptime};
    return {TKind::Connected, {}, *uptime};
}

std::string ExternalAddressValue(const TExternalAddressInfo& info) {
    return ParseIpv4(info.Address) ? info.Address : std::string();
}

}  // namespace quorvel
