// Pixel art turned into bitmaps and icons: one source of truth in the code, no binary art
// files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/Handles.h"

namespace quorvel {

// A picture's colours (32 bits a pixel, top-down, transparent pixels black) and its AND
// mask (1 where transparent).
struct TPixelBitmaps {
    TBitmapHandle Color, Mask;
};

// A 32-bit top-down bitmap of width x height, and where its pixels are.
inline TBitmapHandle TopDownBitmap(int width, int height, std::uint32_t*& pixels) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    pixels = static_cast<std::uint32_t*>(bits);
    return bitmap;
}

// A strip of frames side by side, each width x height art pixels drawn as scale x scale
// screen pixels. pixel(frame, row, column) gives 0x00RRGGBB, or -1 for a transparent pixel.
template <class Pixel>
TPixelBitmaps PixelStrip(int width, int height, int scale, int frames, Pixel pixel) {
    const int fw = width * scale, w = fw * frames, h = height * scale;
    std::uint32_t* px = nullptr;
    TPixelBitmaps out;
    out.Color = TopDownBitmap(w, h, px);
    if (out.Color == nullptr) return out;
    // The mask: 1 bit a pixel, rows padded to 16 bits, leftmost pixel in the top bit.
    const int stride = (w + 15) / 16 * 2;
    std::vector<BYTE> mask(static_cast<size_t>(stride * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::int32_t c = pixel(x / fw, y / scale, x % fw / scale);
            px[y * w + x] = c < 0 ? 0 : static_cast<std::uint32_t>(c);
            if (c < 0) mask[static_cast<size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    out.Mask.reset(CreateBitmap(w, h, 1, 1, mask.data()));
    return out;
}

// An icon of width x height art pixels, each drawn as scale x scale screen pixels.
// pixel(row, column) gives 0x00RRGGBB, or -1 for a transparent pixel.
template <class Pixel>
HICON PixelIcon(int width, int height, int scale, Pixel pixel) {
    const TPixelBitmaps bitmaps =
        PixelStrip(width, height, scale, 1, [&](int, int row, int column) { return pixel(row, column); });
    if (bitmaps.Color == nullptr || bitmaps.Mask == nullptr) return nullptr;
    ICONINFO ii{TRUE, 0, 0, bitmaps.Mask.get(), bitmaps.Color.get()};
    return CreateIconIndirect(&ii);  // copies both bitmaps
}

// An icon of size x size pixels, rows from the top, each 0xAARRGGBB with its colour not
// multiplied by its alpha; transparent (alpha 0) pixels are also in the mask, for the
// systems and the places that draw icons by their mask.
inline HICON AlphaIcon(int size, const std::vector<std::uint32_t>& pixels) {
    std::uint32_t* px = nullptr;
    const TBitmapHandle color = TopDownBitmap(size, size, px);
    if (color == nullptr || pixels.size() != static_cast<size_t>(size) * static_cast<size_t>(size)) return nullptr;
    const int stride = (size + 15) / 16 * 2;
    std::vector<BYTE> mask(static_cast<size_t>(stride * size), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint32_t c = pixels[static_cast<size_t>(y * size + x)];
            px[y * size + x] = c;
            if (c >> 24 == 0) mask[static_cast<size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    const TBitmapHandle maskBitmap(CreateBitmap(size, size, 1, 1, mask.data()));
    if (maskBitmap == nullptr) return nullptr;
    ICONINFO ii{TRUE, 0, 0, maskBitmap.get(), color.get()};
    return CreateIconIndirect(&ii);  // copies both bitmaps
}

}  // namespace quorvel
