// The ten tray pictures as built at start-up, read back pixel by pixel from the icons.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Icons.h"

namespace quorvel {
namespace {

// What the pixel table says, with its palette written out here on its own.
std::int32_t Expected(int picture, char c) {
    switch (c) {
        case '.': return -1;
        case 'K': return 0x000000;
        case 'W': return 0xFFFFFF;
        case 'S': return 0xC0C0C0;
        case 'G': return 0x808080;
        default: {
            const int eighth = c - '0';
            if (picture == 10) return 0xFF0000;
            return eighth <= picture - 1 ? 0x0000FF : 0xC0C0C0;
        }
    }
}

struct TPixels {
    std::vector<std::uint32_t> color, mask;  // 0x00RRGGBB; mask 0xFFFFFF where transparent
};

std::vector<std::uint32_t> ReadBitmap(HBITMAP bmp) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kIconSize;
    bi.bmiHeader.biHeight = -kIconSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> px(kIconSize * kIconSize);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bmp, 0, kIconSize, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
}

TPixels Read(HICON icon) {
    ICONINFO ii{};
    EXPECT_TRUE(GetIconInfo(icon, &ii));
    TPixels p{ReadBitmap(ii.hbmColor), ReadBitmap(ii.hbmMask)};
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return p;
}

TEST(IconsTest, EveryPixelOfTheTenPicturesMatchesTheTable) {
    TIconSet icons;
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(icons.Icon(n), nullptr) << n;
        const TPixels p = Read(icons.Icon(n));
        for (int row = 0; row < kIconSize; ++row) {
            for (int col = 0; col < kIconSize; ++col) {
                const std::int32_t want = Expected(n, kIconRows[row][col]);
                const size_t i = static_cast<size_t>(row * kIconSize + col);
                SCOPED_TRACE(::testing::Message() << "Image" << n << " row " << row << " column " << col);
                EXPECT_EQ(p.mask[i] != 0, want < 0) << "transparency";
                if (want >= 0) {
                    EXPECT_EQ(p.color[i], static_cast<std::uint32_t>(want));
                }
            }
        }
    }
    EXPECT_EQ(icons.Icon(0), nullptr) << "picture 0 is no picture";
}

// The dial's face gains 8, 5, 4, 5, 4, 5, 4 and 2 pixels, stage by stage.
TEST(IconsTest, DialFillsByTheEighths) {
    const int gained[] = {8, 5, 4, 5, 4, 5, 4, 2};
    int blue = 0;
    for (int n = 1; n <= 9; ++n) {
        int count = 0;
        for (int row = 0; row < kIconSize; ++row)
            for (int col = 0; col < kIconSize; ++col) count += Expected(n, kIconRows[row][col]) == 0x0000FF;
        EXPECT_EQ(count, blue) << "Image" << n;
        if (n <= 8) blue += gained[n - 1];
    }
}

}  // namespace
}  // namespace quorvel
