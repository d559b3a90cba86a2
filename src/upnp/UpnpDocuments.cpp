/*
 * Reads XML as a stream of events, with no tree built. Walk keeps the path of open elements and
 * the current text, and calls a visitor at each element's end; the three readers are visitors that
 * match the path and store the text. Each reader empties its result first and fills it as the walk
 * goes, so after NotXml it may hold part of the document and the return value must be looked at.
 */
#include "upnp/UpnpDocuments.h"

#include <functional>

#include "upnp/Ascii.h"

namespace quorvel {

namespace {

// Each element's local names from the root down to it, and its own text (after its last
// child), trimmed.
using TVisit = std::function<void(const std::vector<std::string>& path, const std::string& text)>;

// Calls visit at the end of every element, in document order. One root element, each end
// the end of the element last begun, no deeper than kMaxXmlDepth.
TXmlRead Walk(IXmlEvents& xml, const TVisit& visit) {
    std::vector<std::string> path;
    std::string text;
    bool rooted = false;
    for (;;) {
        TXmlEvent event = xml.Next();
        switch (event.Kind) {
            case TXmlEvent::TKind::Start:
                // Refuses a level too many, and a second root: rooted is set and the path is empty
                // again.
                if (path.size() >= kMaxXmlDepth || (rooted && path.empty())) return TXmlRead::NotXml;
                rooted = true;
                path.push_back(std::move(event.Name));
                // Text before a child is dropped here and the child's own at its end, which leaves
                // a parent with just what follows its last child.
                text.clear();
                break;
            case TXmlEvent::TKind::End:
                if (path.empty() || path.back() != event.Name) return TXmlRead::NotXml;
                // The path still includes the ending element during the call, so the visitor sees
                // its name last; it is popped afterwards.
                visit(path, Trim(text));
                path.pop_back();
                text.clear();
                break;
            case TXmlEvent::TKind::Text:
                // A run that would pass the cap is dropped whole, not cut; a shorter run after it
                // may still be added.
                if (text.size() + event.Text.size() <= kMaxXmlText) text += event.Text;
                break;
            case TXmlEvent::TKind::Done:
                // The input must end with its root closed; an empty document is not XML either.
                return rooted && path.empty() ? TXmlRead::Read : TXmlRead::NotXml;
            case TXmlEvent::TKind::Error:
                return TXmlRead::NotXml;
        }
    }
}

// Counts from the innermost element: 0 is the one that is ending, 1 its parent. The size test
// keeps the index from wrapping on a short path.
bool Is(const std::vector<std::string>& path, std::size_t fromEnd, const char* name) {
    return path.size() > fromEnd && path[path.size() - 1 - fromEnd] == name;
}

// Matches the whole path from the root, so a friendlyName inside an embedded device, which lies
// deeper, does not match root/device/friendlyName.
bool IsPath(const std::vector<std::string>& path, std::initializer_list<const char*> names) {
    if (path.size() != names.size()) return false;
    std::size_t i = 0;
    for (const char* name : names)
        if (path[i++] != name) return false;
    return true;
}

}  // namespace

std::string DisplayName(const std::string& text) {
    std::string shown;
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        // One character: its lead byte and the continuation bytes after it.
        std::size_t next = at + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // A four-byte UTF-8 character takes two units: after 63 units it would make 65, so it is
        // left out whole.
        units += lead >= 0xF0 ? 2 : 1;  // beyond the BMP: a surrogate pair
        if (units > kMaxDisplayName) break;
        if (lead < 0x20 || lead == 0x7F)
            shown += ' ';
        else
            shown.append(text, at, next - at);
        at = next;
    }
    return shown;
}

bool IsWanConnectionService(const std::string& serviceType) {
    return serviceType == "urn:schemas-upnp-org:service:WANIPConnection:1" ||
           serviceType == "urn:schemas-upnp-org:service:WANIPConnection:2" ||
           serviceType == "urn:schemas-upnp-org:service:WANPPPConnection:1";
}

TXmlRead ReadDeviceDescription(IXmlEvents& xml, TDeviceDescription& description) {
    description = {};
    // Declared outside the visitor because they must last from one call to the next: serviceType
    // and controlURL end before the service around them, in either order.
    std::string type, control;  // of the service being read
    return Walk(xml, [&](const std::vector<std::string>& path, const std::string& text) {
        if (IsPath(path, {"root", "device", "friendlyName"})) {
            description.Name = DisplayName(text);
        } else if (IsPath(path, {"root", "device", "UDN"})) {
            description.Udn = DisplayName(text);
        } else if (IsPath(path, {"root", "URLBase"})) {
            description.UrlBase = text;
        } else if (Is(path, 1, "service") && Is(path, 0, "serviceType")) {
            type = text;
        } else if (Is(path, 1, "service") && Is(path, 0, "controlURL")) {
            control = text;
        } else if (Is(path, 0, "service")) {
            if (IsWanConnectionService(type) && description.Services.size() < kMaxWanServices)
                description.Services.push_back({type, control});
            // Cleared for skipped services too, or a service without a controlURL would take over
            // the one before it.
            type.clear();
            control.clear();
        }
    });
}

TXmlRead ReadStatusInfo(IXmlEvents& xml, TStatusInfo& info) {
    info = {};
    return Walk(xml, [&](const std::vector<std::string>& path, const std::string& text) {
        // The flag and not the text marks the field as seen, so an empty first element still keeps
        // a later one from replacing it.
        if (Is(path, 0, "NewConnectionStatus") && !info.HasStatus) {
            info.HasStatus = true;
            info.Status = text;
        } else if (Is(path, 0, "NewUptime") && !info.HasUptime) {
            info.HasUptime = true;
            info.Uptime = text;
        }
    });
}

TXmlRead ReadExternalAddress(IXmlEvents& xml, TExternalAddressInfo& info) {
    info = {};
    return Walk(xml, [&](const std::vector<std::string>& path, const std::string& text) {
        if (Is(path, 0, "NewExternalIPAddress") && !info.HasAddress) {
            info.HasAddress = true;
            info.Address = text;
        }
    });
}

}  // namespace quorvel
