// What the router's two XML documents hold for us, read with XmlLite (xmllite.dll, loaded
// from the system folder at first use): no DTD, a bounded depth, nothing fetched.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel {

enum class TXmlRead {
    Read,
    NotXml,    // not well-formed, a DTD, too deep, or no element at all
    NoReader,  // xmllite.dll is missing or refuses to prohibit DTDs
};

// A WAN connection service of a description.
struct TWanService {
    std::string ServiceType;
    std::string ControlUrl;  // as written
};

// At most this many WAN connection services are taken from a description: a router lists
// one or two (say an unconfigured WANIPConnection beside the WANPPPConnection in use).
inline constexpr std::size_t kMaxWanServices = 4;

// The device description. Elements are matched by local name, in any namespace.
struct TDeviceDescription {
    std::string Name;                   // root/device/friendlyName
    std::string Udn;                    // root/device/UDN
    std::string UrlBase;                // root/URLBase, if any
    std::vector<TWanService> Services;  // the WAN connection services, in document order
};

TXmlRead ReadDeviceDescription(const std::string& xml, TDeviceDescription& description);

// The answer to GetStatusInfo: the first of each field, wherever it stands.
struct TStatusInfo {
    bool HasStatus = false;
    std::string Status;  // NewConnectionStatus
    bool HasUptime = false;
    std::string Uptime;  // NewUptime, as written
};

TXmlRead ReadStatusInfo(const std::string& xml, TStatusInfo& info);

// The WAN connection services that answer GetStatusInfo.
bool IsWanConnectionService(const std::string& serviceType);

}  // namespace quorvel
