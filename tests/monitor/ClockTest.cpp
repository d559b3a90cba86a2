// The monitor's clock: the system's seconds, counting on across the tick count's wrap.
#include "monitor/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Fakes.h"
#include "settings/Durations.h"

namespace quorvel {
namespace {

TEST(TClock, EqualsTheTickCountInSecondsBeforeTheWrap) {
    test::FakeTicks ticks;
    TClock clock(ticks);
    for (std::uint32_t tick : {0u, 999u, 1000u, 123456789u, 0xFFFFFFFFu}) {
        ticks.Now = tick;
        EXPECT_EQ(clock.NowSeconds(), NowSeconds(tick)) << "tick = " << tick;
    }
}

TEST(TClock, KeepsCountingUpAcrossTheWrap) {
    test::FakeTicks ticks;
    ticks.Now = 0xFFFFFFFFu - 4500;  // 4.5 s before the wrap
    TClock clock(ticks);
    const std::int32_t start = clock.NowSeconds();
    EXPECT_EQ(start, NowSeconds(ticks.Now));
    for (std::int32_t step = 1; step <= 10; ++step) {
        ticks.Advance(1000);
        EXPECT_EQ(clock.NowSeconds(), start + step) << "tick = " << ticks.Now;
    }
    // A second wrap adds on the same way.
    ticks.Now = 0xFFFFFFFFu - 500;
    const std::int32_t beforeSecond = clock.NowSeconds();
    ticks.Advance(1000);
    EXPECT_EQ(clock.NowSeconds(), beforeSecond + 1);
}

}  // namespace
}  // namespace quorvel
