// The wall clock the history reads its times from: the Win32 adapter
// (src/win32/Win32Ports.h) and the tests' clock implement it.
#pragma once

#include <cstdint>

namespace quorvel {

// The wall clock: the time of day in UTC, and the offset of the local time from it.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::int64_t UtcNow() = 0;  // seconds since 1970-01-01T00:00:00Z
    // Seconds east of UTC that the local time was (or will be) off it at an instant: the
    // zone's, with daylight saving time where it was in effect.
    virtual std::int32_t OffsetAt(std::int64_t utc) = 0;
};

}  // namespace quorvel
