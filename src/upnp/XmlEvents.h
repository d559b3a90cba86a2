// An XML document as a stream of events: elements by their local names, their text, and
// how the document ends. The readers of the router's documents are written against it; on
// Windows XmlLite gives it (no DTD, a bounded depth, nothing fetched), and the tests and
// the fuzzers give it from a script of their own.
#pragma once

#include <cstddef>
#include <string>

namespace quorvel {

// Deeper than any gateway's description nests its devices.
inline constexpr std::size_t kMaxXmlDepth = 32;

enum class TXmlRead {
    Read,
    NotXml,    // not well-formed, a DTD, too deep, or no element at all
    NoReader,  // no XML reader could be had (Windows: xmllite.dll missing, or it refuses to prohibit DTDs)
};

struct TXmlEvent {
    enum class TKind {
        Start,  // an element begins; an empty element gives its End at once
        End,    // the element last begun and not yet ended ends
        Text,   // character data or CDATA inside an element, perhaps one piece of several
        Done,   // the document ended, well-formed
        Error,  // it is not XML as we take it; nothing follows
    };
    TKind Kind = TKind::Error;
    std::string Name;  // Start, End: the local name, without a prefix
    std::string Text;  // Text: UTF-8
};

class IXmlEvents {
public:
    virtual ~IXmlEvents() = default;
    // The next event; after Done or Error, Error again.
    virtual TXmlEvent Next() = 0;
};

}  // namespace quorvel
