// The generator the keep-alive addresses are drawn from: a 32-bit linear congruential
// generator, seeded once from the clock at start-up. Addresses need only differ from
// run to run, not be unpredictable.
#pragma once

#include <cstdint>

#include "monitor/Ports.h"

namespace quorvel {

class TRandom final : public IRandom {
public:
    void Randomize(std::uint32_t seed) { seed_ = seed; }
    // 0 .. n-1: the high bits of the state scaled to n, so every value is as likely as
    // the others to within 1 in 2^32 / n.
    int Random(int n) override {
        seed_ = seed_ * 134775813u + 1u;
        return n <= 0 ? 0 : static_cast<int>((std::uint64_t{seed_} * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t seed_ = 0;
};

}  // namespace quorvel
