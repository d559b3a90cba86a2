/*
 * Judges field texts already read from the XML. JudgeStatusInfo looks at the status word first and
 * asks ParseUptime only when it says connected, so a missing uptime does not hide that the line is
 * down.
 */
#include "upnp/SoapValues.h"

#include "upnp/Ascii.h"
#include "upnp/Url.h"
#include "texts/Texts.h"

namespace quorvel {

std::optional<std::int64_t> ParseUptime(const std::string& text) {
    // Twelve digits fit easily in 64 bits, so the loop cannot overflow before the range test.
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kLongestUptimeRead) return std::nullopt;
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
    if (info.Status.empty()) return {TKind::Refused, Tr(TText::SoapNoStatus)};
    if (!EqualNoCase(info.Status, "Connected"))
        return {TKind::Disconnected, Tr(TText::NotConnected, {ShownStatus(info.Status)})};
    if (info.Uptime.empty()) return {TKind::Refused, Tr(TText::SoapNoUptime)};
    const auto uptime = ParseUptime(info.Uptime);
    if (!uptime) return {TKind::Refused, Tr(TText::SoapBadUptime)};
    return {TKind::Connected, {}, *uptime};
}

std::string ExternalAddressValue(const TExternalAddressInfo& info) {
    return ParseIpv4(info.Address) ? info.Address : std::string();
}

}  // namespace quorvel
