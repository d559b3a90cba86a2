// The tray's pictures: one glyph, a raised square with a socket and a dial that fills
// clockwise in eighths. At 16 pixels it is pixel art, one table; at every other size the
// same shapes are drawn for that size, sharp on its pixel grid. Each picture comes in the
// colours of a palette: the light taskbar's, the dark one's, or high contrast's from the
// system. The ten tray pictures and the program's icon file are drawn from here; plain C++,
// so that the build's icon tool and the tests on the build machine read it as well.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quorvel::dial {

inline constexpr int kSize = 16;
inline constexpr int kPictures = 10;  // 1..9: the dial's stages, 10: offline
inline constexpr int kFullDial = 9;   // the program's own picture

// One char a pixel: '.' transparent, K outline, W highlight, S face, G shadow, '1'..'8' the
// dial's face, filled from eighth 1 to 8.
inline constexpr const char* kRows[kSize] = {
    ".......KKKKKKKK.",
    "......KWWWWWWWSK",
    "......KWSSSSSSGK",
    "......KWSSSSSSGK",
    "......KWSSKKSSGK",
    "....KKKWSKGSKSGK",
    "..KKGGGKKKSWKSGK",
    ".KGG811SSKKKSSGK",
    ".KG78111SKSSSSGK",
    "KG7771122WKSSSGK",
    "KG6661222WKGGGGK",
    "KG6654333WKKKKK.",
    ".KS55443WK......",
    ".KSS544WWK......",
    "..KKWWWKK.......",
    "....KKK.........",
};

// A picture's colours, each 0xRRGGBB.
struct TPalette {
    std::uint32_t Outline, Highlight, Face, Shadow;  // the square's and the dial's rim
    std::uint32_t Filled, Empty, Offline;            // the dial's face
    bool operator==(const TPalette&) const = default;
};

// On a light taskbar: black outlines, a grey body, the eighths blue, offline red.
inline constexpr TPalette kLight{0x000000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x0000FF, 0xC0C0C0, 0xFF0000};
// On a dark taskbar: light outlines round a dark body; the eighths a light blue that stands
// out from the empty face, offline a light red.
inline constexpr TPalette kDark{0xE8E8E8, 0xA0A0A0, 0x5A5A5A, 0x3A3A3A, 0x60CDFF, 0x5A5A5A, 0xFF6B6B};

// The colour of a pixel of the 16-pixel picture 1..10 in the light colours as 0x00RRGGBB,
// or -1 where it is transparent. In picture n the first n - 1 eighths are filled; the
// offline picture's face is red.
constexpr std::int32_t Pixel(int picture, int row, int column, const TPalette& palette = kLight) {
    const char c = kRows[row][column];
    std::uint32_t colour = 0;
    switch (c) {
        case '.': return -1;
        case 'K': colour = palette.Outline; break;
        case 'W': colour = palette.Highlight; break;
        case 'S': colour = palette.Face; break;
        case 'G': colour = palette.Shadow; break;
        default:
            colour = picture == kPictures ? palette.Offline : c - '0' <= picture - 1 ? palette.Filled : palette.Empty;
    }
    return static_cast<std::int32_t>(colour);
}

namespace detail {

// The glyph's shapes at a size, in pixels: the square's edges on the pixel grid, the rims
// a whole number of pixels wide, so that straight edges stay sharp and round ones are only
// smoothed at their edge.
struct TShapes {
    double k;           // pixels per pixel of the 16-pixel picture
    int rim;            // the width of an outline and of a bevel
    int left, bottom;   // the square: from left to the right edge, from the top to bottom
    double socketX, socketY, socketR;
    double dialX, dialY, dialR;

    explicit TShapes(int size)
        : k(size / 16.0),
          rim(std::max(1, static_cast<int>(k + 0.25))),
          left(static_cast<int>(std::lround(6 * k))),
          bottom(static_cast<int>(std::lround(12 * k))),
          socketX(11 * k), socketY(6 * k), socketR(2 * k),
          // The dial in the lower left corner, its centre on a pixel corner: the eighths'
          // edges at twelve, three, six and nine o'clock run along the pixels.
          dialX(static_cast<double>(std::lround(5.5 * k))), dialY(size - dialX), dialR(dialX) {}
};

// What lies at a point: -1 nothing, else the colour.
inline std::int64_t At(const TShapes& s, int size, int picture, const TPalette& p, double x, double y) {
    constexpr double kPi = 3.14159265358979323846;
    const double dx = x - s.dialX, dy = y - s.dialY, d = std::sqrt(dx * dx + dy * dy);
    if (d < s.dialR) {
        if (d >= s.dialR - s.rim) return p.Outline;
        // A sunken rim: the shadow at its upper left, the light at its lower right.
        if (d >= s.dialR - 2 * s.rim) return dx + dy < 0 ? p.Shadow : p.Highlight;
        if (picture == kPictures) return p.Offline;
        double a = std::atan2(dx, -dy);  // clockwise from twelve o'clock
        if (a < 0) a += 2 * kPi;
        const int eighth = std::min(static_cast<int>(a / (kPi / 4)), 7) + 1;
        return eighth <= picture - 1 ? p.Filled : p.Empty;
    }
    if (x < s.left || x >= size || y < 0 || y >= s.bottom) return -1;
    const double fromLeft = x - s.left, fromTop = y, fromRight = size - x, fromBottom = s.bottom - y;
    // Corners cut by a rim's width.
    if (std::min(fromLeft, fromRight) + std::min(fromTop, fromBottom) < s.rim) return -1;
    if (std::min({fromLeft, fromTop, fromRight, fromBottom}) < s.rim) return p.Outline;
    const double sx = x - s.socketX, sy = y - s.socketY, sd = std::sqrt(sx * sx + sy * sy);
    if (sd < s.socketR) {
        if (sd >= s.socketR - s.rim) return p.Outline;
        return sx + sy < 0 ? p.Shadow : p.Highlight;  // a hole: lit from the upper left
    }
    // A raised body: light along its top and left, shadow along its right and bottom.
    if (std::min(fromRight, fromBottom) < 2 * s.rim) return p.Shadow;
    if (std::min(fromLeft, fromTop) < 2 * s.rim) return p.Highlight;
    return p.Face;
}

}  // namespace detail

// Picture 1..10 at size x size pixels, rows from the top, each pixel 0xAARRGGBB with its
// colour not multiplied by its alpha (as icons hold them): transparent is 0. At 16 pixels
// it is the pixel art; at any other size the shapes are drawn for that size, every pixel
// the mean of 4 x 4 points in it.
inline std::vector<std::uint32_t> Draw(int picture, int size, const TPalette& palette) {
    std::vector<std::uint32_t> out(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    if (size == kSize) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (const std::int32_t c = Pixel(picture, y, x, palette); c >= 0)
                    out[static_cast<size_t>(y * size + x)] = 0xFF000000u | static_cast<std::uint32_t>(c);
        return out;
    }
    constexpr int kSamples = 4;
    const detail::TShapes shapes(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int covered = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    // The points a hair off the grid's diagonals, so that none lies on the
                    // edge between two eighths and the eighths stay equal.
                    const std::int64_t c = detail::At(shapes, size, picture, palette,
                                                      x + (i + 0.5) / kSamples + 1.0 / 32,
                                                      y + (j + 0.5) / kSamples + 1.0 / 64);
                    if (c < 0) continue;
                    ++covered;
                    r += static_cast<int>(c >> 16 & 0xFF);
                    g += static_cast<int>(c >> 8 & 0xFF);
                    b += static_cast<int>(c & 0xFF);
                }
            if (covered == 0) continue;
            const auto mean = [covered](int sum) { return static_cast<std::uint32_t>((sum + covered / 2) / covered); };
            const std::uint32_t alpha = static_cast<std::uint32_t>((covered * 255 + kSamples * kSamples / 2) /
                                                                   (kSamples * kSamples));
            out[static_cast<size_t>(y * size + x)] = alpha << 24 | mean(r) << 16 | mean(g) << 8 | mean(b);
        }
    return out;
}

}  // namespace quorvel::dial
