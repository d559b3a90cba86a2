// URLs and addresses: the text up to the first line end is a URL (and a base), the rest a
// reference to resolve against it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Check.h"
#include "upnp/Ascii.h"
#include "upnp/Url.h"

using namespace quorvel;

namespace {

bool Requestable(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t line = text.find('\n');
    const std::string url = text.substr(0, line);
    const std::string reference = line == std::string::npos ? std::string() : text.substr(line + 1);

    const auto parsed = ParseHttpUrl(url);
    if (parsed) {
        FUZZ_CHECK(!parsed->Host.empty());
        FUZZ_CHECK(!parsed->Path.empty() && parsed->Path[0] == '/');
        FUZZ_CHECK(parsed->Path.find('#') == std::string::npos);
        FUZZ_CHECK(parsed->Port != 0);
        // Nothing of it can break the request line or the Host header open.
        FUZZ_CHECK(Requestable(parsed->Host) && Requestable(parsed->Path));
        FUZZ_CHECK(parsed->Host.find_first_of(":/?#@[]") == std::string::npos);
        // Written out again, it reads the same.
        const auto again = ParseHttpUrl("http://" + Authority(*parsed) + parsed->Path);
        FUZZ_CHECK(again && again->Host == parsed->Host && again->Port == parsed->Port && again->Path == parsed->Path);
    }

    const std::string resolved = ResolveUrl(url, reference);
    FUZZ_CHECK(resolved.empty() || StartsWithNoCase(resolved, "http://"));
    FUZZ_CHECK(resolved.empty() || parsed);
    // A reference without a scheme or an authority of its own stays on the base's host.
    const std::size_t colon = reference.find(':');
    const bool ownScheme = colon != std::string::npos && colon < reference.find_first_of("/?#");
    if (!resolved.empty() && !ownScheme && reference.rfind("//", 0) != 0) {
        const auto target = ParseHttpUrl(resolved);
        if (target) FUZZ_CHECK(EqualNoCase(target->Host, parsed->Host) && target->Port == parsed->Port);
    }

    const auto address = ParseIpv4(url);
    if (address) FUZZ_CHECK(FormatIpv4(*address) == url);
    if (size >= 4) {
        std::uint32_t any = 0;
        std::memcpy(&any, data, sizeof any);
        FUZZ_CHECK(ParseIpv4(FormatIpv4(any)) == any);
        const bool local = IsLocalAddress(any);
        (void)local;
    }
    return 0;
}
