#include "settings/Durations.h"

namespace quorvel {

std::int32_t NowSeconds(std::uint32_t tickCount) {
    return static_cast<std::int32_t>(tickCount / 1000u);
}

namespace {

std::int32_t NotNegative(std::int32_t d) { return d < 0 ? 0 : d; }

}  // namespace

std::uint8_t HoursOf(std::int32_t d) {
    return static_cast<std::uint8_t>(NotNegative(d) / 3600 % 256);
}

std::uint8_t MinutesOf(std::int32_t d) {
    return static_cast<std::uint8_t>(NotNegative(d) / 60 % 60);
}

std::uint8_t SecondsOf(std::int32_t d) {
    return static_cast<std::uint8_t>(NotNegative(d) % 60);
}

std::string DurationText(std::int32_t d) { return ClockText(HoursOf(d) * 3600 + MinutesOf(d) * 60 + SecondsOf(d)); }

// H:MM:SS, as "%lld:%.2d:%.2d" would print it; written out by hand so that the program
// needs no printf machinery.
std::string ClockText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t m = seconds / 60 % 60, s = seconds % 60;
    std::string text = std::to_string(seconds / 3600);
    const char rest[] = {':', static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10),
                         ':', static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
    text.append(rest, sizeof rest);
    return text;
}

std::int32_t ToSeconds(std::uint8_t h, std::uint8_t m, std::uint8_t s) {
    return h * 3600 + m * 60 + s;
}

}  // namespace quorvel
