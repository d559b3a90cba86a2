// The tray's pictures as pixel art: one glyph, a raised square with a socket and a dial
// that fills clockwise in eighths. The one table the ten tray pictures and the program's
// icon file are drawn from; plain C++, so that the build's icon tool reads it as well.
#pragma once

#include <cstdint>

namespace quorvel::dial {

inline constexpr int kSize = 16;
inline constexpr int kPictures = 10;  // 1..9: the dial's stages, 10: offline
inline constexpr int kFullDial = 9;   // the program's own picture

// One char a pixel: '.' transparent, K black, W white, S light grey, G dark grey,
// '1'..'8' the dial's face, filled from eighth 1 to 8.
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

// The colour of a pixel of picture 1..10 as 0x00RRGGBB, or -1 where it is transparent.
// In picture n the first n - 1 eighths are blue and the rest light grey; the offline
// picture's face is red.
constexpr std::int32_t Pixel(int picture, int row, int column) {
    const char c = kRows[row][column];
    switch (c) {
        case '.': return -1;
        case 'K': return 0x000000;
        case 'W': return 0xFFFFFF;
        case 'S': return 0xC0C0C0;
        case 'G': return 0x808080;
        default:
            if (picture == kPictures) return 0xFF0000;
            return c - '0' <= picture - 1 ? 0x0000FF : 0xC0C0C0;
    }
}

}  // namespace quorvel::dial
