// The monitor's clock over the system's tick count.
#pragma once

#include <cstdint>

#include "monitor/Ports.h"

namespace quorvel {

// The monitor's clock: whole seconds since the system started, read afresh on every call.
// The 32-bit tick count wraps every ~49.7 days; the clock counts the wraps instead of
// falling back to 0, so a connection timed across a wrap keeps counting down smoothly and
// its age never decreases. Before the first wrap it equals NowSeconds(TickCount()).
class TClock {
public:
    explicit TClock(ITickSource& ticks);
    TClock(const TClock&) = delete;
    TClock& operator=(const TClock&) = delete;

    std::int32_t NowSeconds();
    // Whole seconds since the system's tick count read tickCount (earlier), across a wrap.
    std::int32_t SecondsSince(std::uint32_t tickCount);

private:
    ITickSource& ticks_;
    std::uint32_t lastTick_ = 0;
    std::uint64_t wrapped_ = 0;  // milliseconds added by the wraps seen so far
};

}  // namespace quorvel
