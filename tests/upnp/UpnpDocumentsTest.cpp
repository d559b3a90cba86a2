// The readers of the router's XML documents, over scripted XML events.
#include "upnp/UpnpDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/XmlScript.h"

namespace quorvel {
namespace {

using test::TScriptedXml;
using TKind = TXmlEvent::TKind;

// Runs ReadDeviceDescription, ReadStatusInfo and ReadExternalAddress over scripted events and
// checks both the TXmlRead they return and the fields they fill. Most XML is written as text and
// turned into events by TScriptedXml::Tags; where the event boundaries matter, as with unbalanced
// ends or split text, a case lists its TXmlEvents by hand. Each read gets an event source of its
// own, also when several readers go over the same events. DisplayName, which makes a name fit to
// show, is tested by itself on plain strings.
const std::string kIp1 = "urn:schemas-upnp-org:service:WANIPConnection:1";
// Versions 1 and 2 of the IP connection both count as WAN services; a version 3 stands among the
// cases below as one that is left out.
const std::string kIp2 = "urn:schemas-upnp-org:service:WANIPConnection:2";
const std::string kPpp1 = "urn:schemas-upnp-org:service:WANPPPConnection:1";

// The strings go in unescaped, so a caller may add blanks around a type, but any markup in them
// would become tags of the document.
std::string Service(const std::string& type, const std::string& control) {
    return "<service><serviceType>" + type + "</serviceType><serviceId>x</serviceId><controlURL>" + control +
           "</controlURL></service>";
}

// The result is checked with EXPECT because ASSERT works only in functions that return void. A
// wrong result is recorded together with the XML, and the caller still gets the description to
// compare.
TDeviceDescription Description(const std::string& xml, TXmlRead expected = TXmlRead::Read) {
    TScriptedXml events(TScriptedXml::Tags(xml));
    TDeviceDescription description;
    EXPECT_EQ(ReadDeviceDescription(events, description), expected) << xml;
    return description;
}

// The wanted services stand two devices below the root device, so the reader has to gather them at
// depth, while the name and UDN must stay the root device's: the nested devices bring names and a
// UDN of their own that must not replace them. Layer3Forwarding is a service of the root device
// but no WAN connection, so two services remain of three.
TEST(UpnpDocumentsTest, TheDescriptionGivesTheRootDevicesNameAndItsWanServices) {
    // The blanks around URLBase and the name, a line break among them, must be gone from the
    // results.
    const std::string xml =
        "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major></specVersion>"
        "<URLBase> http://10.0.0.1:5000/ </URLBase>"
        "<device><friendlyName>  Home Router\r\n</friendlyName><UDN>uuid:1</UDN><serviceList>" +
        Service("urn:schemas-upnp-org:service:Layer3Forwarding:1", "/ctl/L3F") +
        "</serviceList><deviceList><device><friendlyName>WANDevice</friendlyName><UDN>uuid:2</UDN><deviceList>"
        "<device><friendlyName>WANConnectionDevice</friendlyName><serviceList>" +
        Service(kIp1, "/ctl/IP") + Service(kPpp1, "ctl/PPP") +
        "</serviceList></device></deviceList></device></deviceList></device></root>";
    const TDeviceDescription d = Description(xml);
    EXPECT_EQ(d.Name, "Home Router");
    EXPECT_EQ(d.Udn, "uuid:1");
    EXPECT_EQ(d.UrlBase, "http://10.0.0.1:5000/");
    // ASSERT ends the test here if the count is wrong, as the indexing below would otherwise run
    // past the end.
    ASSERT_EQ(d.Services.size(), 2u);
    EXPECT_EQ(d.Services[0].ServiceType, kIp1);
    EXPECT_EQ(d.Services[0].ControlUrl, "/ctl/IP");
    EXPECT_EQ(d.Services[1].ServiceType, kPpp1);
    // A relative control URL is kept as written; the reader does not join it to URLBase.
    EXPECT_EQ(d.Services[1].ControlUrl, "ctl/PPP");
}

// Every case must return TXmlRead::Read, which is Description's default: an unknown service, a
// missing control URL or a missing name is no error, only something absent from the result.
TEST(UpnpDocumentsTest, WhatADescriptionMayHoldOrLack) {
    struct TCase {
        const char* name;
        std::string xml;
        std::vector<std::string> services;  // type=control
        // A case that leaves out these two still checks them: the name and the URL base must then
        // be empty.
        std::string deviceName = "";
        std::string urlBase = "";
    };
    // Two limits act differently on a long name: 70 characters are cut to 64, but one character
    // more than kMaxXmlText leaves no name at all. In the name around a child, the text before the
    // child is dropped, the tab becomes a space, and so does the \x7f, which is why the expected
    // name ends in a blank. Of five matching services the first four are kept.
    const TCase cases[] = {
        {"each WAN connection type",
         "<root><device>" + Service(kIp2, "/a") + Service(kPpp1, "/b") + Service(kIp1, "/c") + "</device></root>",
         {kIp2 + "=/a", kPpp1 + "=/b", kIp1 + "=/c"}},
        {"no more than four",
         "<root><device>" + Service(kIp1, "/1") + Service(kIp1, "/2") + Service(kIp1, "/3") + Service(kIp1, "/4") +
             Service(kIp1, "/5") + "</device></root>",
         {kIp1 + "=/1", kIp1 + "=/2", kIp1 + "=/3", kIp1 + "=/4"}},
        {"others left out; blanks around a type do not count",
         "<root><device>" + Service("urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1", "/x") +
             Service("urn:schemas-upnp-org:service:WANIPConnection:3", "/y") + Service(" " + kIp1, "/z") +
             "</device></root>",
         {kIp1 + "=/z"}},
        {"a type in the wrong case", "<root><device>" + Service("urn:schemas-upnp-org:service:wanipconnection:1", "/x") + "</device></root>", {}},
        {"the control URL first, in any namespace",
         "<root><device><service><u:controlURL>/c</u:controlURL><u:serviceType>" + kIp1 +
             "</u:serviceType></service></device></root>",
         {kIp1 + "=/c"}},
        {"no control URL", "<root><device><service><serviceType>" + kIp1 + "</serviceType></service></device></root>",
         {kIp1 + "="}},
        {"an empty control URL", "<root><device><service><serviceType>" + kIp1 +
                                     "</serviceType><controlURL/></service></device></root>",
         {kIp1 + "="}},
        {"a service's fields do not carry over to the next",
         "<root><device><service><controlURL>/old</controlURL></service><service><serviceType>" + kIp1 +
             "</serviceType></service></device></root>",
         {kIp1 + "="}},
        {"a name only where the root device has it",
         "<root><friendlyName>Not me</friendlyName><device><device><friendlyName>Nor me</friendlyName></device></device>"
         "</root>",
         {}},
        {"a name with control characters and text around a child",
         "<root><device><friendlyName>old<b/>My\tRouter\x7f</friendlyName></device></root>", {}, "My Router "},
        {"a name cut to 64 characters",
         "<root><device><friendlyName>" + std::string(70, 'n') + "</friendlyName></device></root>", {},
         std::string(64, 'n')},
        {"a name beyond the text's cap is left out",
         "<root><device><friendlyName>" + std::string(kMaxXmlText + 1, 'n') + "</friendlyName></device></root>", {}, ""},
        {"URLBase only under the root", "<root><device><URLBase>http://x/</URLBase></device></root>", {}, "", ""},
        {"the last URLBase", "<root><URLBase>http://a/</URLBase><URLBase>http://b/</URLBase></root>", {}, "", "http://b/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TDeviceDescription d = Description(c.xml);
        std::vector<std::string> services;
        // A service without a control URL still gives an entry, its type and a bare "=", so it can
        // be told from a service that was left out.
        for (const TWanService& s : d.Services) services.push_back(s.ServiceType + "=" + s.ControlUrl);
        EXPECT_EQ(services, c.services);
        EXPECT_EQ(d.Name, c.deviceName);
        EXPECT_EQ(d.UrlBase, c.urlBase);
    }
}

// The limit of 64 is counted in UTF-16 units although the text is UTF-8, and a character that does
// not fit whole is dropped. 63 x and an é are 64 units in 65 bytes and stay; 62 x and the clef are
// also 64 units and stay; 63 x and the clef would be 65, so the name ends after the x.
TEST(UpnpDocumentsTest, ANameForTheWindowKeepsWholeCharacters) {
    struct TCase {
        std::string text;
        std::string shown;
    };
    const std::string e = "\xc3\xa9";            // é: one UTF-16 unit
    const std::string clef = "\xf0\x9d\x84\x9e";  // U+1D11E: two
    // Each control character becomes one space, so a CR LF gives two. The literal is split after
    // \x01 because the c would otherwise be read as a further hex digit.
    const TCase cases[] = {
        {"Fritz!Box 7590", "Fritz!Box 7590"},
        {"a\r\nb\x01" "c", "a  b c"},
        {"Caf" + e, "Caf" + e},
        {std::string(63, 'x') + e + "y", std::string(63, 'x') + e},
        {std::string(62, 'x') + clef + "y", std::string(62, 'x') + clef},
        {std::string(63, 'x') + clef, std::string(63, 'x')},
        {"", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(DisplayName(c.text), c.shown) << c.text;
}

// Only a whole, well-formed document is read: one root, each end the end of the element
// last begun, not too deep.
TEST(UpnpDocumentsTest, OnlyAWholeDocumentIsRead) {
    // An event's members are its kind, name and text: Start and End carry only a name, Text only a
    // text, Done and Error neither.
    const auto start = [](const char* name) { return TXmlEvent{TKind::Start, name, {}}; };
    const auto end = [](const char* name) { return TXmlEvent{TKind::End, name, {}}; };
    const TXmlEvent done{TKind::Done, {}, {}};
    const TXmlEvent error{TKind::Error, {}, {}};
    std::vector<TXmlEvent> deepest, tooDeep;
    // Exactly kMaxXmlDepth elements, each inside the last, make the deepest document that is still
    // read.
    for (std::size_t i = 0; i < kMaxXmlDepth; ++i) deepest.push_back(start("d"));
    for (std::size_t i = 0; i < kMaxXmlDepth; ++i) deepest.push_back(end("d"));
    deepest.push_back(done);
    // One more element around the deepest document brings it to kMaxXmlDepth + 1 levels.
    tooDeep = {start("d")};
    // The copy stops one event early to leave out the inner Done, which has to come after the
    // added end.
    tooDeep.insert(tooDeep.end(), deepest.begin(), deepest.end() - 1);
    tooDeep.push_back(end("d"));
    tooDeep.push_back(done);
    struct TCase {
        const char* name;
        std::vector<TXmlEvent> events;
        TXmlRead read;
    };
    // Balanced elements are not enough: the last case closes its root but never reaches Done, and
    // is refused like a document cut short.
    const TCase cases[] = {
        {"one element", {start("root"), end("root"), done}, TXmlRead::Read},
        {"as deep as may be", deepest, TXmlRead::Read},
        {"too deep", tooDeep, TXmlRead::NotXml},
        {"nothing", {done}, TXmlRead::NotXml},
        {"text alone", {TXmlEvent{TKind::Text, {}, "x"}, done}, TXmlRead::NotXml},
        {"an element left open", {start("root"), done}, TXmlRead::NotXml},
        {"an end of another element", {start("root"), start("a"), end("root"), end("root"), done}, TXmlRead::NotXml},
        {"an end first", {end("root"), done}, TXmlRead::NotXml},
        {"two roots", {start("root"), end("root"), start("root"), end("root"), done}, TXmlRead::NotXml},
        {"the reader's fault", {start("root"), error}, TXmlRead::NotXml},
        {"no end of the events", {start("root"), end("root")}, TXmlRead::NotXml},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The three readers must agree on every case, so whether a document is whole does not
        // depend on the fields a reader looks for.
        TScriptedXml forDescription(c.events), forStatus(c.events), forAddress(c.events);
        TDeviceDescription description;
        TStatusInfo status;
        TExternalAddressInfo address;
        EXPECT_EQ(ReadDeviceDescription(forDescription, description), c.read);
        EXPECT_EQ(ReadStatusInfo(forStatus, status), c.read);
        EXPECT_EQ(ReadExternalAddress(forAddress, address), c.read);
    }
}

// The answers' fields, wherever they stand, the first of each; text in pieces is joined.
TEST(UpnpDocumentsTest, TheAnswersGiveTheirFirstFields) {
    const std::string envelope = "<s:Envelope><s:Body><u:Response xmlns:u=\"x\">";
    const std::string close = "</u:Response></s:Body></s:Envelope>";
    struct TCase {
        const char* name;
        std::vector<TXmlEvent> events;
        // What each reader should find in the same events. The members are flag and text in turn,
        // so {true, "Connected", true, "3600"} has both a status and an uptime; {} means nothing
        // found.
        TStatusInfo status;
        TExternalAddressInfo address;
    };
    const auto tags = [&](const std::string& fields) { return TScriptedXml::Tags(envelope + fields + close); };
    const TCase cases[] = {
        {"GetStatusInfo",
         tags("<NewConnectionStatus>Connected</NewConnectionStatus><NewLastConnectionError>ERROR_NONE"
              "</NewLastConnectionError><NewUptime> 3600 </NewUptime>"),
         {true, "Connected", true, "3600"},
         {}},
        {"GetExternalIPAddress", tags("<NewExternalIPAddress>203.0.113.7</NewExternalIPAddress>"), {},
         {true, "203.0.113.7"}},
        {"the first of each",
         tags("<NewUptime>1</NewUptime><NewConnectionStatus>Connecting</NewConnectionStatus><NewUptime>2</NewUptime>"
              "<NewConnectionStatus>Connected</NewConnectionStatus><NewExternalIPAddress>1.1.1.1</NewExternalIPAddress>"
              "<NewExternalIPAddress>2.2.2.2</NewExternalIPAddress>"),
         {true, "Connecting", true, "1"},
         {true, "1.1.1.1"}},
        {"empty fields", tags("<NewConnectionStatus/><NewUptime></NewUptime><NewExternalIPAddress/>"),
         {true, "", true, ""},
         {true, ""}},
        {"none", tags("<NewLastConnectionError>ERROR_NONE</NewLastConnectionError>"), {}, {}},
        {"a fault",
         tags("<s:Fault><faultcode>s:Client</faultcode><detail><UPnPError><errorCode>401</errorCode></UPnPError>"
              "</detail></s:Fault>"),
         {},
         {}},
        {"anywhere, in pieces",
         {{TKind::Start, "a", {}},
          {TKind::Start, "NewConnectionStatus", {}},
          {TKind::Text, {}, "Conn"},
          {TKind::Text, {}, "ected"},
          {TKind::End, "NewConnectionStatus", {}},
          {TKind::Start, "NewExternalIPAddress", {}},
          {TKind::Text, {}, "10.1."},
          {TKind::Text, {}, "2.3\n"},
          {TKind::End, "NewExternalIPAddress", {}},
          {TKind::End, "a", {}},
          {TKind::Done, {}, {}}},
         {true, "Connected", false, ""},
         {true, "10.1.2.3"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedXml forStatus(c.events), forAddress(c.events);
        TStatusInfo status;
        TExternalAddressInfo address;
        // Read is expected even for a fault, which is a whole document without the wanted fields.
        // A caller has to look at the flags to learn whether an answer held anything.
        ASSERT_EQ(ReadStatusInfo(forStatus, status), TXmlRead::Read);
        ASSERT_EQ(ReadExternalAddress(forAddress, address), TXmlRead::Read);
        EXPECT_EQ(status.HasStatus, c.status.HasStatus);
        EXPECT_EQ(status.Status, c.status.Status);
        EXPECT_EQ(status.HasUptime, c.status.HasUptime);
        EXPECT_EQ(status.Uptime, c.status.Uptime);
        EXPECT_EQ(address.HasAddress, c.address.HasAddress);
        EXPECT_EQ(address.Address, c.address.Address);
    }
}

}  // namespace
}  // namespace quorvel
