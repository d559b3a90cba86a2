// Durations: whole seconds in a signed 32-bit integer, the one time unit of the program,
// with the seconds of the system clock and the H:MM:SS conversions.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// Whole seconds of a 32-bit millisecond tick count, fraction dropped.
std::int32_t NowSeconds(std::uint32_t tickCount);

// The parts of a duration; a negative duration counts as 0. Hours wrap modulo 256.
std::uint8_t HoursOf(std::int32_t d);
std::uint8_t MinutesOf(std::int32_t d);
std::uint8_t SecondsOf(std::int32_t d);

// H:MM:SS of the duration's parts (hours wrapping as above); a negative duration shows as
// 0:00:00.
std::string DurationText(std::int32_t d);
// H:MM:SS of any number of seconds, the hours as many as there are; negative: 0:00:00.
std::string ClockText(std::int64_t seconds);

std::int32_t ToSeconds(std::uint8_t h, std::uint8_t m, std::uint8_t s);

// A number in decimal, zeros in front to `width` characters, a minus sign among them, as
// "%0*lld" prints it: the program's texts are made without the printf machinery.
std::string Padded(std::int64_t value, int width);

}  // namespace quorvel
