#include "monitor/Clock.h"

namespace quorvel {

TClock::TClock(ITickSource& ticks) : ticks_(ticks) {}

std::int32_t TClock::NowSeconds() {
    const std::uint32_t tick = ticks_.TickCount();
    // A read below the previous one means the count wrapped. Every read is extended, so the
    // result never decreases even if a wrap went unseen (the clock is not read while
    // offline); then only its absolute value is off, and nothing relies on that.
    if (tick < lastTick_) {
        wrapped_ += std::uint64_t{1} << 32;
    }
    lastTick_ = tick;
    return static_cast<std::int32_t>((wrapped_ + tick) / 1000u);
}

std::int32_t TClock::SecondsSince(std::uint32_t tickCount) {
    return static_cast<std::int32_t>((ticks_.TickCount() - tickCount) / 1000u);
}

}  // namespace quorvel
