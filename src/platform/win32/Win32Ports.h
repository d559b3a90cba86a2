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

// GetWindowsDirectoryA, taken up to its terminating zero.
std::string WindowsDirectory();

}  // namespace quorvel
