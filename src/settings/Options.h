// The settings record: what drives the monitor, edited by the windows, kept in the registry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorvel {

struct TOptions {
    std::array<std::uint8_t, 7> OptEnabled{};   // 0/1 switches
    std::array<std::int32_t, 7> OptTime{};      // durations; OptTime[0], the connection length, is never 0
    std::array<std::uint8_t, 3> OptSounds{};    // 1: PC speaker, 0: the wave file at the same index
    std::array<std::string, 3> OptFilenames{};  // wave file paths, ANSI
};

// The values when nothing is stored. windowsDir is used as the system reports it, so a root
// directory ("C:\") gives a doubled backslash.
TOptions DefaultOptions(const std::string& windowsDir);

}  // namespace quorvel
