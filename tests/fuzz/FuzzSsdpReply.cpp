// A search reply, and the address it came from after a NUL.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "upnp/Ascii.h"
#include "upnp/SsdpReply.h"
#include "upnp/Url.h"

using namespace quorvel;

namespace {

// Ties acceptance to what it promises: the location parses as an HTTP URL, and its host is a local
// IPv4 address equal to the sender's. A refused pair returns at once, so the fuzz entry can pass
// in anything.
void CheckAcceptable(const std::string& location, const std::string& sender) {
    if (!IsAcceptableLocation(location, sender)) return;
    const auto url = ParseHttpUrl(location);
    FUZZ_CHECK(url);
    const auto host = ParseIpv4(url->Host);
    FUZZ_CHECK(host && ParseIpv4(sender) == host && IsLocalAddress(*host));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = text.find('\0');
    const std::string reply = text.substr(0, nul);
    // Without a NUL the whole input is the reply and a fixed private address is the sender.
    const std::string sender = nul == std::string::npos ? "192.168.1.1" : text.substr(nul + 1);

    const auto location = ReplyLocation(reply);
    if (location) {
        FUZZ_CHECK(!location->empty());
        FUZZ_CHECK(Trim(*location) == *location);
        FUZZ_CHECK(location->find('\n') == std::string::npos);
        FUZZ_CHECK(Trim(reply).rfind("HTTP/1.", 0) == 0);  // blanks before the status line are let be
        CheckAcceptable(*location, sender);
    }
    // The raw reply also serves as a location, reaching these checks without valid headers around
    // it.
    CheckAcceptable(reply, sender);
    return 0;
}
