// The Win32 side of the core's ports.
#pragma once

#include "platform/Ports.h"

namespace quorvel {

class TWinTickSource final : public ITickSource {
public:
    std::uint32_t TickCount() override;
};

class TWinConnectionTest final : public IConnectionTest {
public:
    bool IsConnected() override;
};

class TWinSounds final : public ISounds {
public:
    void Beep(std::uint32_t frequency, std::uint32_t milliseconds) override;
    void Sleep(std::uint32_t milliseconds) override;
    void PlayWave(const std::string& path) override;
};

// The system's clock, and its time zone's offset (daylight saving time included) at any
// instant, as the system converts it.
class TWinWallClock final : public IWallClock {
public:
    std::int64_t UtcNow() override;
    std::int32_t OffsetAt(std::int64_t utc) override;
};

// GetWindowsDirectoryA, taken up to its terminating zero.
std::string WindowsDirectory();

}  // namespace quorvel
