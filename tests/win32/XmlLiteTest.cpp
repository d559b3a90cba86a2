// XmlLite as the core's XML event source: what each document gives, and what it refuses.
#include "win32/XmlLite.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "upnp/UpnpDocuments.h"

namespace quorvel {
namespace {

// The events of a document in one line: "<name" a start, ">name" an end, "'text'" a text,
// "." the well-formed end, "!" a refusal.
std::string Events(const std::string& xml) {
    std::string events;
    const TXmlRead read = ReadXml(xml, [&](IXmlEvents& source) {
        for (;;) {
            const TXmlEvent event = source.Next();
            switch (event.Kind) {
                case TXmlEvent::TKind::Start:
                    events += "<" + event.Name + " ";
                    break;
                case TXmlEvent::TKind::End:
                    events += ">" + event.Name + " ";
                    break;
                case TXmlEvent::TKind::Text:
                    events += "'" + event.Text + "' ";
                    break;
                case TXmlEvent::TKind::Done:
                    events += ".";
                    EXPECT_EQ(source.Next().Kind, TXmlEvent::TKind::Error) << "nothing after the end";
                    return TXmlRead::Read;
                case TXmlEvent::TKind::Error:
                    events += "!";
                    return TXmlRead::NotXml;
            }
        }
    });
    EXPECT_NE(read, TXmlRead::NoReader);
    return events;
}

std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<d>";
    for (int i = 0; i < depth; ++i) xml += "</d>";
    return xml;
}

TEST(XmlLiteTest, EachDocumentGivesItsEvents) {
    std::string deepest;
    for (std::size_t i = 1; i < kMaxXmlDepth; ++i) deepest += "<d ";
    for (std::size_t i = 1; i < kMaxXmlDepth; ++i) deepest += ">d ";
    struct TCase {
        const char* name;
        std::string xml;
        std::string events;
    };
    const TCase cases[] = {
        {"elements and text", "<a><b>x</b></a>", "<a <b 'x' >b >a ."},
        {"an empty element ends at once", "<a><b/><c x=\"1\" /></a>", "<a <b >b <c >c >a ."},
        {"local names, without prefixes",
         "<s:Envelope xmlns:s=\"urn:s\"><s:Body><u:R xmlns:u=\"urn:u\"/></s:Body></s:Envelope>",
         "<Envelope <Body <R >R >Body >Envelope ."},
        {"a declaration, comments, instructions and blanks between elements passed over",
         "<?xml version=\"1.0\"?>\r\n<!-- c --><a>\r\n  <?pi x?><b>1</b>\r\n</a>\r\n", "<a <b '1' >b >a ."},
        {"entities and CDATA as text", "<a>x &amp; &#65;<![CDATA[<y>]]></a>", "<a 'x & A' '<y>' >a ."},
        {"UTF-8 both ways", "<a>Caf\xc3\xa9 \xf0\x9d\x84\x9e</a>", "<a 'Caf\xc3\xa9 \xf0\x9d\x84\x9e' >a ."},
        {"deep, within the bound", Nested(static_cast<int>(kMaxXmlDepth) - 1), deepest + "."},
    };
    for (const TCase& c : cases) EXPECT_EQ(Events(c.xml), c.events) << c.name;
}

// What XmlLite refuses (a DTD above all: its entities would read as "x" otherwise), and
// what it lets through as events, the core's reader refuses: all that is not one whole
// document.
TEST(XmlLiteTest, WhatIsNotOneWholeDocumentIsRefused) {
    struct TCase {
        const char* name;
        std::string xml;
    };
    const TCase cases[] = {
        {"a DTD", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
        {"an external DTD (never fetched)", "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/x.dtd\"><a/>"},
        {"too deep", Nested(static_cast<int>(kMaxXmlDepth) + 1)},
        {"not closed", "<a><b></a>"},
        {"cut short", "<a><b>"},
        {"two roots", "<a/><b/>"},
        {"no element", ""},
        {"not XML", "Connected for ever <<<"},
    };
    for (const TCase& c : cases) {
        TStatusInfo info;
        EXPECT_EQ(ReadXml(c.xml, [&](IXmlEvents& xml) { return ReadStatusInfo(xml, info); }), TXmlRead::NotXml) << c.name;
    }
}

}  // namespace
}  // namespace quorvel
