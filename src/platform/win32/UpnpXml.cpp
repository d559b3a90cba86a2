#include "platform/win32/UpnpXml.h"

#include <windows.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "base/ComPtr.h"
#include "base/SystemLibrary.h"
#include "base/Text.h"

namespace quorvel {

namespace {

// Deeper than any gateway's description nests its devices.
constexpr UINT kMaxDepth = 32;
// Longer texts are cut: no field we read comes near this.
constexpr std::size_t kMaxText = 2048;
constexpr std::size_t kMaxName = 64;

using TCreateXmlReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// From the system folder only, at first use; the DLL stays loaded for the process.
TCreateXmlReader CreateXmlReaderFunction() {
    static const auto function = SystemFunction<TCreateXmlReader>(L"xmllite.dll", "CreateXmlReader");
    return function;
}

// One line for the window: no control characters, not overly long.
std::string DisplayName(std::wstring name) {
    if (name.size() > kMaxName) name.resize(kMaxName);
    for (wchar_t& c : name)
        if (c < L' ' || c == 0x7F) c = L' ';
    return Narrow(name);
}

// Each element's local names from the root down to it, and its text.
using TVisit = std::function<void(const std::vector<std::wstring>& path, const std::wstring& text)>;

// Calls visit at the end of every element, in document order.
TXmlRead Walk(const std::string& xml, const TVisit& visit) {
    const TCreateXmlReader create = CreateXmlReaderFunction();
    if (create == nullptr) return TXmlRead::NoReader;
    TComPtr<IXmlReader> reader;
    if (FAILED(create(__uuidof(IXmlReader), reader.Out(), nullptr))) return TXmlRead::NoReader;
    // A DTD could pull entities without end: a reader that cannot refuse it is not used.
    if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit))) return TXmlRead::NoReader;
    // The count below holds the depth anyway.
    reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxDepth);
    TComPtr<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(xml.data()), static_cast<UINT>(xml.size())));
    if (stream.Get() == nullptr || FAILED(reader->SetInput(stream.Get()))) return TXmlRead::NotXml;

    std::vector<std::wstring> path;
    std::wstring text;
    bool rooted = false;
    for (;;) {
        XmlNodeType type = XmlNodeType_None;
        const HRESULT result = reader->Read(&type);
        if (result == S_FALSE) break;
        if (result != S_OK) return TXmlRead::NotXml;
        switch (type) {
            case XmlNodeType_Element: {
                const wchar_t* name = nullptr;
                UINT length = 0;
                if (FAILED(reader->GetLocalName(&name, &length)) || path.size() >= kMaxDepth) return TXmlRead::NotXml;
                rooted = true;
                path.emplace_back(name, length);
                text.clear();
                // An empty element has no end of its own.
                if (reader->IsEmptyElement()) {
                    visit(path, text);
                    path.pop_back();
                }
                break;
            }
            case XmlNodeType_EndElement:
                if (path.empty()) return TXmlRead::NotXml;
                visit(path, Trim(text));
                path.pop_back();
                text.clear();
                break;
            case XmlNodeType_Text:
            case XmlNodeType_CDATA: {
                const wchar_t* value = nullptr;
                UINT length = 0;
                if (FAILED(reader->GetValue(&value, &length))) return TXmlRead::NotXml;
                if (text.size() + length <= kMaxText) text.append(value, length);
                break;
            }
            default:
                break;
        }
    }
    return rooted && path.empty() ? TXmlRead::Read : TXmlRead::NotXml;
}

bool Is(const std::vector<std::wstring>& path, std::size_t fromEnd, const wchar_t* name) {
    return path.size() > fromEnd && path[path.size() - 1 - fromEnd] == name;
}

}  // namespace

bool IsWanConnectionService(const std::string& serviceType) {
    return serviceType == "urn:schemas-upnp-org:service:WANIPConnection:1" ||
           serviceType == "urn:schemas-upnp-org:service:WANIPConnection:2" ||
           serviceType == "urn:schemas-upnp-org:service:WANPPPConnection:1";
}

TXmlRead ReadDeviceDescription(const std::string& xml, TDeviceDescription& description) {
    description = {};
    std::string type, control;  // of the service being read
    const TXmlRead read = Walk(xml, [&](const std::vector<std::wstring>& path, const std::wstring& text) {
        if (path.size() == 3 && path[0] == L"root" && path[1] == L"device" && path[2] == L"friendlyName") {
            description.Name = DisplayName(text);
        } else if (path.size() == 3 && path[0] == L"root" && path[1] == L"device" && path[2] == L"UDN") {
            description.Udn = DisplayName(text);
        } else if (path.size() == 2 && path[0] == L"root" && path[1] == L"URLBase") {
            description.UrlBase = Narrow(text);
        } else if (Is(path, 1, L"service") && Is(path, 0, L"serviceType")) {
            type = Narrow(text);
        } else if (Is(path, 1, L"service") && Is(path, 0, L"controlURL")) {
            control = Narrow(text);
        } else if (Is(path, 0, L"service")) {
            if (IsWanConnectionService(type) && description.Services.size() < kMaxWanServices)
                description.Services.push_back({type, control});
            type.clear();
            control.clear();
        }
    });
    return read;
}

TXmlRead ReadStatusInfo(const std::string& xml, TStatusInfo& info) {
    info = {};
    return Walk(xml, [&](const std::vector<std::wstring>& path, const std::wstring& text) {
        if (Is(path, 0, L"NewConnectionStatus") && !info.HasStatus) {
            info.HasStatus = true;
            info.Status = Narrow(text);
        } else if (Is(path, 0, L"NewUptime") && !info.HasUptime) {
            info.HasUptime = true;
            info.Uptime = Narrow(text);
        }
    });
}

}  // namespace quorvel
