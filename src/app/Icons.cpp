#include "app/Icons.h"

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
            return c - '0' <= picture - 1 ? 0x0000FF : 0xC0C0C0;
    }
}

TIconSet::TIconSet() {
    // A 32-bit colour image with an AND mask; both made once and kept for the run.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kIconSize;
    bi.bmiHeader.biHeight = -kIconSize;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    for (int n = 1; n <= 10; ++n) {
        void* bits = nullptr;
        HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* px = static_cast<std::uint32_t*>(bits);
        WORD maskRows[kIconSize];  // 1-bit rows, word aligned, most significant bit first
        for (int y = 0; y < kIconSize; ++y) {
            unsigned mask = 0;
            for (int x = 0; x < kIconSize; ++x) {
                const std::int32_t c = IconPixel(n, y, x);
                px[y * kIconSize + x] = c < 0 ? 0 : static_cast<std::uint32_t>(c);
                if (c < 0) mask |= 0x8000u >> x;
            }
            // Bytes in memory order: high byte (columns 0..7) first.
            maskRows[y] = static_cast<WORD>(((mask >> 8) & 0xFF) | ((mask & 0xFF) << 8));
        }
        HBITMAP maskBmp = CreateBitmap(kIconSize, kIconSize, 1, 1, maskRows);
        ICONINFO ii{TRUE, 0, 0, maskBmp, color};
        icons_[n - 1] = CreateIconIndirect(&ii);
        DeleteObject(maskBmp);
        DeleteObject(color);
    }
}

TIconSet::~TIconSet() {
    for (HICON icon : icons_) DestroyIcon(icon);
}

}  // namespace quorvel
