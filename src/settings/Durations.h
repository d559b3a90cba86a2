// Durations: whole seconds in a signed 32-bit integer, the one time unit of the program,
// with the clock and the H:MM:SS conversions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Ports.h"

namespace quorvel {

// Whole seconds of a 32-bit millisecond tick count, fraction dropped.
std::int32_t NowSeconds(std::uint32_t tickCount);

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

private:
    ITickSource& ticks_;
    std::uint32_t lastTick_ = 0;
    std::uint64_t wrapped_ = 0;  // milliseconds added by the wraps seen so far
};

// The parts of a duration; a negative duration counts as 0. Hours wrap modulo 256.
std::uint8_t HoursOf(std::int32_t d);
std::uint8_t MinutesOf(std::int32_t d);
std::uint8_t SecondsOf(std::int32_t d);

// H:MM:SS; a negative duration shows as 0:00:00.
std::string DurationText(std::int32_t d);

std::int32_t ToSeconds(std::uint8_t h, std::uint8_t m, std::uint8_t s);

}  // namespace quorvel
