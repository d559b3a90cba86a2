// The ten tray pictures as the program draws them, read back pixel by pixel from the icons
// and held against pictures written out here by hand.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../support/TrayProbe.h"
#include "ui/TrayIcon.h"

namespace quorvel {
namespace {

constexpr int kSize = 16;

// Colours by letter: '.' transparent, K black, W white, S light grey, G dark grey, B blue,
// R red.
std::int32_t Colour(char c) {
    switch (c) {
        case 'K': return 0x000000;
        case 'W': return 0xFFFFFF;
        case 'S': return 0xC0C0C0;
        case 'G': return 0x808080;
        case 'B': return 0x0000FF;
        case 'R': return 0xFF0000;
        default: return -1;
    }
}

// Image5: four eighths of the dial blue, clockwise from twelve o'clock.
const char* const kImage5[kSize] = {
    ".......KKKKKKKK.", "......KWWWWWWWSK", "......KWSSSSSSGK", "......KWSSSSSSGK",
    "......KWSSKKSSGK", "....KKKWSKGSKSGK", "..KKGGGKKKSWKSGK", ".KGGSBBSSKKKSSGK",
    ".KGSSBBBSKSSSSGK", "KGSSSBBBBWKSSSGK", "KGSSSBBBBWKGGGGK", "KGSSSBBBBWKKKKK.",
    ".KSSSBBBWK......", ".KSSSBBWWK......", "..KKWWWKK.......", "....KKK.........",
};

// Image10, offline: the whole dial red.
const char* const kImage10[kSize] = {
    ".......KKKKKKKK.", "......KWWWWWWWSK", "......KWSSSSSSGK", "......KWSSSSSSGK",
    "......KWSSKKSSGK", "....KKKWSKGSKSGK", "..KKGGGKKKSWKSGK", ".KGGRRRSSKKKSSGK",
    ".KGRRRRRSKSSSSGK", "KGRRRRRRRWKSSSGK", "KGRRRRRRRWKGGGGK", "KGRRRRRRRWKKKKK.",
    ".KSRRRRRWK......", ".KSSRRRWWK......", "..KKWWWKK.......", "....KKK.........",
};

// A picture as read back: 0x00RRGGBB, or -1 where the mask makes it transparent.
using TPicture = std::vector<std::int32_t>;

std::vector<std::uint32_t> ReadBitmap(HBITMAP bmp) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kSize;
    bi.bmiHeader.biHeight = -kSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> px(kSize * kSize);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bmp, 0, kSize, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
}

TPicture Read(HICON icon) {
    ICONINFO ii{};
    EXPECT_TRUE(GetIconInfo(icon, &ii));
    const auto color = ReadBitmap(ii.hbmColor), mask = ReadBitmap(ii.hbmMask);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    TPicture picture(color.size());
    for (size_t i = 0; i < color.size(); ++i) picture[i] = mask[i] != 0 ? -1 : static_cast<std::int32_t>(color[i]);
    return picture;
}

int Count(const TPicture& p, std::int32_t colour) {
    int n = 0;
    for (std::int32_t c : p) n += c == colour;
    return n;
}

TEST(IconsTest, PicturesAsDrawnByHand) {
    TIconSet icons;
    const struct {
        int picture;
        const char* const* rows;
    } cases[] = {{5, kImage5}, {10, kImage10}};
    for (const auto& c : cases) {
        ASSERT_NE(icons.Icon(c.picture), nullptr);
        const TPicture p = Read(icons.Icon(c.picture));
        for (int row = 0; row < kSize; ++row)
            for (int col = 0; col < kSize; ++col)
                EXPECT_EQ(p[static_cast<size_t>(row * kSize + col)], Colour(c.rows[row][col]))
                    << "Image" << c.picture << " row " << row << " column " << col;
    }
    EXPECT_EQ(icons.Icon(0), nullptr) << "picture 0 is no picture";
}

// From Image1 (empty) to Image9 (full) the dial's face turns blue clockwise, gaining 8, 5,
// 4, 5, 4, 5, 4 and 2 pixels; nothing else of the picture changes.
TEST(IconsTest, DialFillsByTheEighths) {
    TIconSet icons;
    const int gained[] = {8, 5, 4, 5, 4, 5, 4, 2};
    const TPicture empty = Read(icons.Icon(1));
    EXPECT_EQ(Count(empty, 0x0000FF), 0);
    TPicture last = empty;
    for (int n = 2; n <= 9; ++n) {
        const TPicture p = Read(icons.Icon(n));
        EXPECT_EQ(Count(p, 0x0000FF), Count(last, 0x0000FF) + gained[n - 2]) << "Image" << n;
        for (size_t i = 0; i < p.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "Image" << n << " pixel " << i);
            if (last[i] == 0x0000FF) {
                EXPECT_EQ(p[i], 0x0000FF) << "turned back";
            } else if (p[i] == 0x0000FF) {
                EXPECT_EQ(empty[i], 0xC0C0C0) << "a new blue pixel was not on the empty face";
            } else {
                EXPECT_EQ(p[i], empty[i]);
            }
        }
        last = p;
    }
    EXPECT_EQ(Count(last, 0x0000FF), Count(Read(icons.Icon(10)), 0xFF0000)) << "the full dial is the whole face";
}

// The taskbar's theme as Windows keeps it: no value (Windows 7 and 8) and 1 are light, 0 is
// dark. The size is the small icon's at the taskbar's DPI, this run's.
TEST(IconsTest, TheLookFollowsTheTaskbarsThemeAndItsDpi) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const struct {
        int stored;  // -1: no value
        bool light;
    } cases[] = {{-1, true}, {1, true}, {0, false}, {-1, true}};
    for (const auto& c : cases) {
        if (c.stored < 0) {
            RegDeleteValueW(key, L"SystemUsesLightTheme");
        } else {
            const DWORD v = static_cast<DWORD>(c.stored);
            RegSetValueExW(key, L"SystemUsesLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        }
        const TTrayLook look = CurrentTrayLook();
        EXPECT_EQ(look.Palette.Outline, (c.light ? dial::kLight : dial::kDark).Outline) << "stored " << c.stored;
        EXPECT_EQ(look.Size, GetSystemMetrics(SM_CXSMICON));
    }
    RegCloseKey(key);
}

// A new look reaches the shell at once, with the stage of the moment drawn anew; the same
// look draws nothing.
TEST(IconsTest, ANewLookIsSentAtOnceWithTheStageShown) {
    HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    TTrayIcon tray;
    tray.Add(owner, "Quorvel");
    tray.SetIcon(5);
    tray.Modify();
    const HICON before = tray.TrayIconData().hIcon;
    tray.Follow(tray.Look());
    EXPECT_EQ(tray.TrayIconData().hIcon, before) << "the same look";

    const TTrayLook dark{24, dial::kDark};
    tray.Follow(dark);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(tray.TrayIconData().hIcon, &ii));
    BITMAP bm{};
    GetObject(ii.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 24);
    std::vector<std::uint32_t> shown(24 * 24);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, 24, -24, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, ii.hbmColor, 0, 24, shown.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    // Where the picture is whole, its colours are stage 5's (four eighths) in the dark colours.
    const std::vector<std::uint32_t> drawn = dial::Draw(5, 24, dial::kDark);
    int whole = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] >> 24 == 255) {
            ++whole;
            EXPECT_EQ(shown[i] & 0xFFFFFF, drawn[i] & 0xFFFFFF) << "pixel " << i;
        }
    EXPECT_GT(whole, 24 * 24 / 3);
    EXPECT_TRUE(TrayHasIcon(owner)) << "the shell has the icon";
    tray.Remove();
    DestroyWindow(owner);
}

}  // namespace
}  // namespace quorvel
