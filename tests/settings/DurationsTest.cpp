/*
 * Checks the arithmetic and text of durations, and the sound files that the default options name.
 * Each test walks a table of inputs with their expected results and puts the input in the failure
 * message, so a broken row can be told from its neighbours. The tests share no state and can run
 * in any order. Most rows sit at edges: negative input, the byte-wide hour, the largest tick and
 * the 64-bit extremes.
 */
#include "settings/Durations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "settings/Options.h"

namespace quorvel {
namespace {

TEST(DurationText, FormatsAndClampsAndWrapsHours) {
    struct Case {
        std::int32_t d;
        const char* text;
    };
    // The hour is cut to its low 8 bits while minutes and seconds are kept: 256 hours and 3599
    // seconds reads 0:59:59, yet 100 hours still prints in full. Negative input gives zero, down
    // to INT32_MIN, which has no positive counterpart in 32 bits.
    const Case cases[] = {
        {0, "0:00:00"},
        {59, "0:00:59"},
        {3661, "1:01:01"},
        {7200, "2:00:00"},
        {99 * 3600 + 59 * 60 + 59, "99:59:59"},
        {100 * 3600, "100:00:00"},
        {-1, "0:00:00"},
        {-3600, "0:00:00"},
        {256 * 3600, "0:00:00"},
        {256 * 3600 + 59 * 60 + 59, "0:59:59"},
        {INT32_MIN, "0:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationText(c.d), c.text) << "d = " << c.d;
    }
}

// The router's uptime: days long, no wrap.
TEST(ClockText, ShowsEveryHour) {
    // The last row is 3,600,000,059 seconds, more than 32 bits signed can hold, hence the 64-bit
    // literal.
    const struct {
        std::int64_t s;
        const char* text;
    } cases[] = {
        {0, "0:00:00"}, {3661, "1:01:01"}, {256 * 3600 + 5, "256:00:05"}, {-5, "0:00:00"},
        {INT64_C(3600) * 1000000 + 59, "1000000:00:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockText(c.s), c.text) << c.s;
}

// Padded prints what printf's "%0*lld" prints, which the history's times were written with.
TEST(Padded, PrintsAsPrintfDoes) {
    const struct {
        std::int64_t value;
        int width;
    } cases[] = {{0, 2}, {7, 2}, {42, 2}, {123, 2}, {2026, 4}, {5, 4}, {-5, 4}, {-5, 1}, {-12345, 3},
                 {INT64_MAX, 4}, {INT64_MIN, 4}, {9, 0}};
    for (const auto& c : cases) {
        // The longest result, INT64_MIN, takes 20 characters with its sign, so 32 bytes leave room
        // for the closing zero. The sign counts towards the width: -5 in 4 is -005.
        char expected[32];
        std::snprintf(expected, sizeof expected, "%0*lld", c.width, static_cast<long long>(c.value));
        EXPECT_EQ(Padded(c.value, c.width), expected) << c.value << " in " << c.width;
    }
}

TEST(DurationParts, NegativeCountsAsZero) {
    EXPECT_EQ(HoursOf(-1), 0);
    EXPECT_EQ(MinutesOf(-1), 0);
    EXPECT_EQ(SecondsOf(-1), 0);
    EXPECT_EQ(HoursOf(3599), 0);
    EXPECT_EQ(MinutesOf(3599), 59);
    EXPECT_EQ(SecondsOf(3599), 59);
}

// The parts are bytes: a wider number passed in keeps only its low 8 bits.
static_assert(std::is_same_v<decltype(&ToSeconds),
                             std::int32_t (*)(std::uint8_t, std::uint8_t, std::uint8_t)>);

TEST(ToSeconds, ComposesTheParts) {
    struct Case {
        int h, m, s;
        std::int32_t d;
    };
    // Minutes and seconds above 59 are multiplied as they come, not clamped. The fields are int so
    // that a row can hold 258, which the casts below narrow to 2, giving 7200.
    const Case cases[] = {
        {99, 59, 59, 359999},
        {0, 0, 0, 0},
        {0, 1, 0, 60},
        {2, 0, 0, 7200},
        {255, 255, 255, 255 * 3600 + 255 * 60 + 255},
        {256 + 2, 0, 0, 7200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToSeconds(static_cast<std::uint8_t>(c.h), static_cast<std::uint8_t>(c.m),
                            static_cast<std::uint8_t>(c.s)),
                  c.d)
            << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST(NowSeconds, DropsTheFraction) {
    struct Case {
        std::uint32_t tick;
        std::int32_t seconds;
    };
    // The largest tick, 4294967295, gives 4294967 seconds. One more wraps to 0 in unsigned
    // arithmetic, so the seconds start again from 0 too.
    const Case cases[] = {
        {0, 0}, {999, 0}, {1000, 1}, {0xFFFFFFFFu, 4294967}, {0xFFFFFFFFu + 1u, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NowSeconds(c.tick), c.seconds) << "tick = " << c.tick;
    }
}

TEST(DefaultOptions, FilenamesUseTheWindowsDirectoryUnchanged) {
    struct Case {
        const char* windowsDir;
        const char* files[3];
    };
    // The separator is added even when the directory already ends in one, so the drive root gives
    // a doubled backslash.
    const Case cases[] = {
        {"C:\\WINDOWS",
         {"C:\\WINDOWS\\Media\\Chimes.wav", "C:\\WINDOWS\\Media\\Ding.wav",
          "C:\\WINDOWS\\Media\\Chord.wav"}},
        {"C:\\", {"C:\\\\Media\\Chimes.wav", "C:\\\\Media\\Ding.wav", "C:\\\\Media\\Chord.wav"}},
    };
    for (const Case& c : cases) {
        const TOptions o = DefaultOptions(c.windowsDir);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(o.OptFilenames[i], c.files[i]) << c.windowsDir << " [" << i << "]";
        }
    }
}

}  // namespace
}  // namespace quorvel
