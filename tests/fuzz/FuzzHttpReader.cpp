// The HTTP response reader: two bytes choose its caps, the rest is what the device sends.
// Fed whole, a byte at a time and in pieces of varied size, it must read the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Check.h"
#include "upnp/HttpReader.h"

using namespace quorvel;

namespace {

struct TRead {
    THttpOutcome Outcome;
    int Status = 0;
    std::string Body;
};

// Pieces of 1..max bytes, their sizes from a small generator seeded by the caps.
TRead Read(const std::string& bytes, std::size_t maxBody, std::size_t maxHead, std::size_t maxLine, std::size_t max,
           std::uint32_t seed) {
    THttpReader reader(maxBody, maxHead, maxLine);
    std::optional<THttpOutcome> outcome;
    for (std::size_t at = 0; at < bytes.size() && !outcome;) {
        seed = seed * 1664525u + 1013904223u;
        const std::size_t piece = max == 0 ? bytes.size() : 1 + (seed >> 16) % max;
        const std::size_t take = piece < bytes.size() - at ? piece : bytes.size() - at;
        outcome = reader.Feed(bytes.data() + at, take);
        at += take;
    }
    if (!outcome) outcome = reader.Closed();
    FUZZ_CHECK(reader.Started() == !bytes.empty());
    if (*outcome != THttpOutcome::Complete) return {*outcome, 0, {}};
    return {*outcome, reader.Status(), reader.Body()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t maxBody = static_cast<std::size_t>(data[0]) * 4;
    const std::size_t maxHead = 32 + static_cast<std::size_t>(data[1]) * 2;
    const std::size_t maxLine = 4 + (data[1] & 31u);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    const TRead whole = Read(bytes, maxBody, maxHead, maxLine, 0, 0);
    switch (whole.Outcome) {
        case THttpOutcome::Complete:
            FUZZ_CHECK(whole.Status >= 200 && whole.Status <= 999);
            FUZZ_CHECK(whole.Body.size() <= maxBody);
            FUZZ_CHECK(whole.Body.size() <= bytes.size());
            break;
        case THttpOutcome::NoConnection:
            FUZZ_CHECK(bytes.empty());
            break;
        case THttpOutcome::TooLong:
        case THttpOutcome::NotHttp:
        case THttpOutcome::CutShort:
            break;
        default:  // the socket's outcomes, never the reader's
            FUZZ_CHECK(false);
    }
    for (std::size_t max : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        const TRead pieces = Read(bytes, maxBody, maxHead, maxLine, max, data[0] * 256u + data[1]);
        FUZZ_CHECK(pieces.Outcome == whole.Outcome);
        FUZZ_CHECK(pieces.Status == whole.Status);
        FUZZ_CHECK(pieces.Body == whole.Body);
    }
    return 0;
}
