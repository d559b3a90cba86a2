// How far two colours stand apart as the eye sees them: WCAG's contrast ratio of two
// 0xRRGGBB colours (1:1 to 21:1; 3:1 is what a graphic needs to be made out), and the
// colour a set of pixels shows most.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace quorvel::test {

inline double Luminance(std::uint32_t c) {
    const auto channel = [](std::uint32_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c >> 16 & 0xFF) + 0.7152 * channel(c >> 8 & 0xFF) + 0.0722 * channel(c & 0xFF);
}

inline double Contrast(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// 0 for no colours.
inline std::uint32_t MostCommon(const std::vector<std::uint32_t>& colours) {
    std::map<std::uint32_t, int> count;
    for (std::uint32_t c : colours) ++count[c];
    return count.empty() ? 0
                         : std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
}

}  // namespace quorvel::test
