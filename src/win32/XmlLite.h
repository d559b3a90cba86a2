// XML read by XmlLite (xmllite.dll, loaded from the system folder at first use), handed to
// the core's readers (upnp/UpnpDocuments.h) as events: no DTD, at most kMaxXmlDepth deep,
// nothing fetched.
#pragma once

#include <functional>
#include <string>

#include "upnp/XmlEvents.h"

namespace quorvel {

// Calls read with the document's events and gives what it returns; NoReader, without a
// call, when xmllite.dll is missing or refuses to prohibit DTDs.
TXmlRead ReadXml(const std::string& xml, const std::function<TXmlRead(IXmlEvents&)>& read);

}  // namespace quorvel
