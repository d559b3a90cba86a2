/*
 * Paints every tray picture from one character grid: the constructor gives PixelIcon a callback
 * that looks up each pixel's colour, and only the dial's digits differ between pictures.
 */
#include "app/Icons.h"

#include "toolkit/PixelArt.h"

namespace quorvel {

const char* const kIconRows[kIconSize] = {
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

std::int32_t IconPixel(int picture, int row, int column) {
    const char c = kIconRows[row][column];
    switch (c) {
        case '.': return -1;
        case 'K': return 0x000000;
        case 'W': return 0xFFFFFF;
        case 'S': return 0xC0C0C0;
        case 'G': return 0x808080;
        default:
            if (picture == kOfflinePicture) return 0xFF0000;
            // Digits up to picture - 1 turn blue: picture 1 fills none, picture 4 fills 1 to 3,
            // picture 9 all eight.
            return c - '0' <= picture - 1 ? 0x0000FF : 0xC0C0C0;
    }
}

TIconSet::TIconSet() {
    // Pictures count from 1 but slots from 0, as Icon() expects.
    for (int n = 1; n <= 10; ++n)
        icons_[n - 1].reset(
            PixelIcon(kIconSize, kIconSize, 1, [n](int row, int column) { return IconPixel(n, row, column); }));
}

}  // namespace quorvel
