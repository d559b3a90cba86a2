// The readers of the router's XML documents and the values of its answers. XmlLite is not
// here: the events come from the input, either as tags (an input that starts with '<',
// as the seeds of real documents do) or as a byte code that can say anything an event
// source could, well-formed or not. The whole input is also taken as a value's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/XmlScript.h"
#include "Check.h"
#include "upnp/SoapValues.h"
#include "upnp/UpnpDocuments.h"
#include "upnp/Url.h"

using namespace quorvel;
using TKind = TXmlEvent::TKind;

namespace {

// Decode picks from this table and the next with % 16, so each must keep at least 16 entries; a
// shorter one would be read past its end.
const char* const kNames[] = {
    "root", "device", "deviceList", "friendlyName", "UDN", "URLBase", "serviceList", "service", "serviceType",
    "controlURL", "Envelope", "Body", "NewConnectionStatus", "NewUptime", "NewExternalIPAddress", "x",
};
// The last two entries are a whole four-byte UTF-8 character and a lone lead byte with its
// continuation missing.
const char* const kTexts[] = {
    "urn:schemas-upnp-org:service:WANIPConnection:1", "urn:schemas-upnp-org:service:WANIPConnection:2",
    "urn:schemas-upnp-org:service:WANPPPConnection:1", "/ctl/IPConn", "http://192.168.1.1:5000/",
    "Connected", "Disconnected", "3600", "316224000", "203.0.113.7", " ", "\r\n", "uuid:1", "Router",
    "\xf0\x9d\x84\x9e", "\xc3",
};

// The byte code: each event from one byte and what follows it.
std::vector<TXmlEvent> Decode(const std::uint8_t* data, std::size_t size) {
    std::vector<TXmlEvent> events;
    std::vector<std::string> open;
    std::size_t at = 0;
    // Past the end of the input this gives 0, so an event cut off after its first byte still
    // decodes, with the first table entry.
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    const auto raw = [&](std::size_t length) {
        std::string text;
        while (length-- > 0 && at < size) text += static_cast<char>(data[at++]);
        return text;
    };
    // Each pass consumes at least one byte, so the loop ends with the input or at the cap on
    // events.
    while (at < size && events.size() < 20000) {
        const std::uint8_t op = next();
        switch (op % 8) {
            case 0:
            case 1: {
                const std::uint8_t name = next();
                // Values 240 to 255 take 0 to 15 raw bytes as the name: 243 takes the next three,
                // or fewer if the input runs out.
                open.push_back(name < 240 ? kNames[name % 16] : raw(name - 240u));
                events.push_back({TKind::Start, open.back(), {}});
                break;
            }
            case 2:
            case 3:  // the end of the element open, as a reader gives it
                if (open.empty()) break;
                events.push_back({TKind::End, open.back(), {}});
                open.pop_back();
                break;
            case 4:  // any end
                events.push_back({TKind::End, kNames[next() % 16], {}});
                // The innermost element is popped even when the name differs, and an end with
                // nothing open is still emitted.
                if (!open.empty()) open.pop_back();
                break;
            case 5:
            case 6: {
                const std::uint8_t text = next();
                // From 64 up the text is 0 to 63 raw bytes: 70 takes six, and 130 takes two, since
                // 66 % 64 is 2.
                events.push_back({TKind::Text, {}, text < 64 ? kTexts[text % 16] : raw((text - 64u) % 64)});
                break;
            }
            case 7:
                // Bit 3 chooses: 7 gives Done and 15 gives Error. Decoding goes on afterwards, so
                // events can follow either.
                events.push_back({op & 8 ? TKind::Error : TKind::Done, {}, {}});
                break;
        }
    }
    events.push_back({TKind::Done, {}, {}});
    return events;
}

// Continuation bytes add nothing and a lead byte of 0xF0 or more adds two, as for a surrogate
// pair. Malformed text is counted by the same rule: a lone 0xC3 is one unit.
std::size_t Utf16Units(const std::string& text) {
    std::size_t units = 0;
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

void CheckDisplayName(const std::string& text) {
    const std::string shown = DisplayName(text);
    FUZZ_CHECK(Utf16Units(shown) <= kMaxDisplayName);
    for (char c : shown) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    // Cleaning a cleaned name must change nothing; the entry point relies on the same property to
    // check the description's Name and Udn.
    FUZZ_CHECK(DisplayName(shown) == shown);
}

void CheckValues(const TStatusInfo& status, const TExternalAddressInfo& external) {
    const TStatusVerdict verdict = JudgeStatusInfo(status);
    switch (verdict.Kind) {
        case TStatusVerdict::TKind::Connected:
            FUZZ_CHECK(verdict.Uptime >= 0 && verdict.Uptime <= kLongestUptimeRead);
            FUZZ_CHECK(ParseUptime(status.Uptime) == verdict.Uptime);
            FUZZ_CHECK(verdict.Detail.empty());
            break;
        case TStatusVerdict::TKind::Disconnected:
            FUZZ_CHECK(verdict.Detail.rfind("Not connected (", 0) == 0);
            // The prefix takes 15 of the 16, which leaves one character beyond the shown status.
            FUZZ_CHECK(verdict.Detail.size() <= 16 + kMaxShownStatus);
            // Bytes from 0x80 up fail here whether char is signed or not: negative values miss the
            // lower bound, large ones the upper.
            for (char c : verdict.Detail) FUZZ_CHECK(c >= ' ' && c <= '~');
            break;
        case TStatusVerdict::TKind::Refused:
            FUZZ_CHECK(!verdict.Detail.empty() && verdict.Uptime == 0);
            break;
    }
    const std::string address = ExternalAddressValue(external);
    FUZZ_CHECK(address.empty() || address == external.Address);
    // The address must already be in the form FormatIpv4 writes, so a different spelling of the
    // same address fails.
    if (!address.empty()) FUZZ_CHECK(FormatIpv4(*ParseIpv4(address)) == address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<TXmlEvent> events =
        size > 0 && data[0] == '<' ? test::TScriptedXml::Tags(text) : Decode(data, size);

    // Each reader gets its own source over the same events, so none depends on how far another has
    // read.
    test::TScriptedXml forDescription(events), forStatus(events), forExternal(events);
    TDeviceDescription description;
    TStatusInfo status;
    TExternalAddressInfo external;
    const TXmlRead read = ReadDeviceDescription(forDescription, description);
    // The same events are the same document to every reader.
    FUZZ_CHECK(ReadStatusInfo(forStatus, status) == read);
    FUZZ_CHECK(ReadExternalAddress(forExternal, external) == read);
    FUZZ_CHECK(read != TXmlRead::NoReader);
    // Only a successful read makes demands on the filled structures; after other results their
    // contents are left unchecked.
    if (read == TXmlRead::Read) {
        FUZZ_CHECK(description.Services.size() <= kMaxWanServices);
        for (const TWanService& service : description.Services) FUZZ_CHECK(IsWanConnectionService(service.ServiceType));
        FUZZ_CHECK(DisplayName(description.Name) == description.Name);
        FUZZ_CHECK(DisplayName(description.Udn) == description.Udn);
        FUZZ_CHECK(description.UrlBase.size() <= kMaxXmlText);
        FUZZ_CHECK(status.Status.size() <= kMaxXmlText && status.Uptime.size() <= kMaxXmlText);
        CheckValues(status, external);
    }

    // The values of any text.
    TStatusInfo any;
    any.Status = text;
    any.Uptime = text;
    TExternalAddressInfo anyAddress{true, text};
    CheckValues(any, anyAddress);
    // With the status fixed, only the uptime still varies with the input in the verdict.
    any.Status = "Connected";
    CheckValues(any, anyAddress);
    CheckDisplayName(text);
    return 0;
}
