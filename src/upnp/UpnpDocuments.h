// What the router's XML documents hold for us: its device description, and its answers to
// GetStatusInfo and GetExternalIPAddress. Elements are matched by local name, in any
// namespace; texts are trimmed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "upnp/XmlEvents.h"

namespace quorvel {

// A WAN connection service of a description.
struct TWanService {
    std::string ServiceType;
    std::string ControlUrl;  // as written
};

// At most this many WAN connection services are taken from a description: a router lists
// one or two (say an unconfigured WANIPConnection beside the WANPPPConnection in use).
inline constexpr std::size_t kMaxWanServices = 4;
// The name and UDN are cut to this many UTF-16 units (what a line of the window holds).
inline constexpr std::size_t kMaxDisplayName = 64;
// An element's text beyond this many bytes is left out: no field we read comes near it.
inline constexpr std::size_t kMaxXmlText = 2048;

struct TDeviceDescription {
    std::string Name;                   // root/device/friendlyName, for display
    std::string Udn;                    // root/device/UDN, for display
    std::string UrlBase;                // root/URLBase, if any
    std::vector<TWanService> Services;  // the WAN connection services, in document order
};

TXmlRead ReadDeviceDescription(IXmlEvents& xml, TDeviceDescription& description);

// The answer to GetStatusInfo: the first of each field, wherever it stands.
struct TStatusInfo {
    bool HasStatus = false;
    std::string Status;  // NewConnectionStatus
    bool HasUptime = false;
    std::string Uptime;  // NewUptime, as written
};

TXmlRead ReadStatusInfo(IXmlEvents& xml, TStatusInfo& info);

// The answer to GetExternalIPAddress: the first NewExternalIPAddress, wherever it stands.
struct TExternalAddressInfo {
    bool HasAddress = false;
    std::string Address;  // as written
};

TXmlRead ReadExternalAddress(IXmlEvents& xml, TExternalAddressInfo& info);

// The WAN connection services that answer GetStatusInfo.
bool IsWanConnectionService(const std::string& serviceType);

// One line for the window: control characters made blanks, at most kMaxDisplayName
// UTF-16 units, never a character cut in two.
std::string DisplayName(const std::string& text);

}  // namespace quorvel
