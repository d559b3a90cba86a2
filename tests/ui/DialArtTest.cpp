// The tray's pictures as a person reads them on a taskbar: the picture stands out from the
// taskbar it is drawn for, the eighths gone stand out from those to come, and the dial
// fills in eight equal steps at every size the notification area asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "../support/Contrast.h"
#include "ui/DialArt.h"

namespace quorvel::dial {
namespace {

using test::Contrast;
using test::MostCommon;
using TPixels = std::vector<std::uint32_t>;

std::uint32_t Alpha(std::uint32_t c) { return c >> 24; }

// The picture's edge as it meets the taskbar: its opaque pixels next to a pixel the taskbar
// shows through, or at the picture's border.
std::vector<std::uint32_t> Edge(const TPixels& p, int size) {
    std::vector<std::uint32_t> edge;
    const auto open = [&](int x, int y) {
        return x < 0 || y < 0 || x >= size || y >= size || Alpha(p[static_cast<size_t>(y * size + x)]) < 255;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (!open(x, y) && (open(x - 1, y) || open(x + 1, y) || open(x, y - 1) || open(x, y + 1)))
                edge.push_back(p[static_cast<size_t>(y * size + x)] & 0xFFFFFF);
    return edge;
}

// Where two pictures differ, opaque in both: the colour each shows most there.
std::pair<std::uint32_t, std::uint32_t> WhereTheyDiffer(const TPixels& a, const TPixels& b) {
    std::vector<std::uint32_t> inA, inB;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Alpha(a[i]) == 255 && Alpha(b[i]) == 255) {
            inA.push_back(a[i] & 0xFFFFFF);
            inB.push_back(b[i] & 0xFFFFFF);
        }
    if (inA.empty()) return {0, 0};
    return {MostCommon(inA), MostCommon(inB)};
}

const int kSizes[] = {16, 20, 24, 28, 32, 40, 48};

struct TTaskbar {
    const char* name;
    const TPalette& palette;
    std::uint32_t faces[2];  // the taskbars of this kind, as Windows paints them
};
const TTaskbar kTaskbars[] = {
    {"light", kLight, {0xF3F3F3, 0xD4D0C8}},  // Windows 11's light taskbar, the classic grey
    {"dark", kDark, {0x101010, 0x202020}},    // Windows 11's dark taskbar, Windows 10's
};

TEST(DialArtTest, EveryPictureStandsOutFromItsTaskbarAndItsEighthsFromEachOther) {
    for (const TTaskbar& taskbar : kTaskbars)
        for (int size : kSizes) {
            SCOPED_TRACE(::testing::Message() << taskbar.name << " taskbar, " << size << " px");
            for (int picture = 1; picture <= kPictures; ++picture) {
                const std::vector<std::uint32_t> edge = Edge(Draw(picture, size, taskbar.palette), size);
                ASSERT_FALSE(edge.empty());
                const std::uint32_t outline = MostCommon(edge);
                for (std::uint32_t face : taskbar.faces) {
                    EXPECT_GE(Contrast(outline, face), 3.0) << "picture " << picture << " on " << std::hex << face;
                    // Not just the outline's main colour: nearly all of the edge stands out.
                    const auto weak = std::count_if(edge.begin(), edge.end(),
                                                    [&](std::uint32_t c) { return Contrast(c, face) < 3.0; });
                    EXPECT_LE(weak * 10, static_cast<long>(edge.size())) << "picture " << picture;
                }
            }
            const auto [filled, empty] = WhereTheyDiffer(Draw(kFullDial, size, taskbar.palette),
                                                         Draw(1, size, taskbar.palette));
            EXPECT_GE(Contrast(filled, empty), 3.0) << std::hex << filled << " against " << empty;
        }
}

// Each stage adds one eighth of the face; above 16 pixels, where the dial is drawn for its
// size, the eight steps are the same within a pixel's rounding, so that a person reads
// 3/8 as 3/8.
TEST(DialArtTest, TheDialFillsInEightEqualSteps) {
    for (const TTaskbar& taskbar : kTaskbars)
        for (int size : kSizes) {
            SCOPED_TRACE(::testing::Message() << taskbar.name << " taskbar, " << size << " px");
            const TPixels empty = Draw(1, size, taskbar.palette), full = Draw(kFullDial, size, taskbar.palette);
            // How much of the face a picture shows filled, in pixels: a pixel partly face
            // (on the rim's edge) counts by its share of face, a pixel on an eighth's edge by
            // how far its colour has gone from empty to filled.
            const auto channels = [](std::uint32_t c) {
                return std::array<double, 3>{double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF)};
            };
            const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
                return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
            };
            const auto minus = [](std::array<double, 3> a, const std::array<double, 3>& b) {
                for (int i = 0; i < 3; ++i) a[static_cast<size_t>(i)] -= b[static_cast<size_t>(i)];
                return a;
            };
            double whole = 0;  // how far a pixel that is all face goes
            for (size_t i = 0; i < empty.size(); ++i) {
                const auto d = minus(channels(full[i]), channels(empty[i]));
                whole = std::max(whole, std::sqrt(dot(d, d)));
            }
            const auto filled = [&](int picture) {
                const TPixels p = Draw(picture, size, taskbar.palette);
                double area = 0;
                for (size_t i = 0; i < p.size(); ++i) {
                    const auto way = minus(channels(full[i]), channels(empty[i]));
                    if (dot(way, way) == 0) continue;
                    area += dot(minus(channels(p[i]), channels(empty[i])), way) / (std::sqrt(dot(way, way)) * whole);
                }
                return area;
            };
            std::vector<double> steps;
            for (int picture = 2; picture <= kFullDial; ++picture) steps.push_back(filled(picture) - filled(picture - 1));
            for (double step : steps) EXPECT_GT(step, 0) << "a stage that shows no more than the one before";
            if (size == kSize) continue;  // the pixel art's eighths: its own test, as drawn by hand
            const auto [least, most] = std::minmax_element(steps.begin(), steps.end());
            EXPECT_LE(*most - *least, std::max(1.5, *most / 10)) << "eighths of " << *least << " to " << *most << " pixels";
        }
}

// A picture is the size asked for, its glyph reaching every side, and nothing of it is
// half-drawn where the square's straight edges lie: drawn for the size, not scaled to it.
TEST(DialArtTest, EachSizeIsDrawnForItsOwnPixels) {
    for (int size : kSizes) {
        SCOPED_TRACE(::testing::Message() << size << " px");
        const TPixels p = Draw(kFullDial, size, kLight);
        ASSERT_EQ(p.size(), static_cast<size_t>(size * size));
        const auto opaque = [&](int x, int y) { return Alpha(p[static_cast<size_t>(y * size + x)]) == 255; };
        int top = 0, right = 0;
        for (int i = 0; i < size; ++i) {
            top += opaque(i, 0);
            right += opaque(size - 1, i);
        }
        EXPECT_GT(top, size / 3) << "the square's top edge";
        EXPECT_GT(right, size / 2) << "the square's right edge";
        // The middle of the square's right edge and top edge: whole pixels only.
        for (int i = size * 2 / 3; i < size * 5 / 6; ++i) {
            for (std::uint32_t c : {p[static_cast<size_t>(i)], p[static_cast<size_t>((i - size / 2) * size + size - 1)]})
                EXPECT_TRUE(Alpha(c) == 0 || Alpha(c) == 255) << "a half-drawn pixel on a straight edge at " << i;
        }
    }
}

}  // namespace
}  // namespace quorvel::dial
