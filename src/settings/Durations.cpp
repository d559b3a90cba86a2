/*
 * Splits whole seconds into clock parts, joins them again and prints them as text. DurationText
 * goes through the byte-sized parts and ClockText does not, so they differ from 256 hours on:
 * 921661 seconds show as 0:01:01 in the first and 256:01:01 in the second.
 */
#include "settings/Durations.h"

namespace quorvel {

// At most 4294967, so the cast cannot overflow; the result falls back to 0 when the tick count
// wraps, after about 49.7 days.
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

// H:MM:SS, as "%lld:%.2d:%.2d" would print it.
std::string ClockText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    return std::to_string(seconds / 3600) + ':' + Padded(seconds / 60 % 60, 2) + ':' + Padded(seconds % 60, 2);
}

// Parts may exceed 59: 0, 90, 0 gives 5400.
std::int32_t ToSeconds(std::uint8_t h, std::uint8_t m, std::uint8_t s) {
    return h * 3600 + m * 60 + s;
}

std::string Padded(std::int64_t value, int width) {
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart.
    std::string text = std::to_string(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
    // For -5 and width 3 this is 2, giving "-05".
    const size_t digits = static_cast<size_t>(width > 0 ? width : 1) - (value < 0 ? 1 : 0);  // the sign counts
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    if (value < 0) text.insert(0, 1, '-');
    return text;
}

}  // namespace quorvel
