// Pixel art turned into icons: one source of truth in the code, no binary art files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "toolkit/Handles.h"

namespace quorvel {

// An icon of width x height art pixels, each drawn as scale x scale screen pixels.
// pixel(row, column) gives 0x00RRGGBB, or -1 for a transparent pixel.
template <class Pixel>
HICON PixelIcon(int width, int height, int scale, Pixel pixel) {
    const int w = width * scale, h = height * scale;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const TBitmapHandle color(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (color == nullptr) return nullptr;
    auto* px = static_cast<std::uint32_t*>(bits);
    // The AND mask: 1 bit a pixel, rows padded to 16 bits, leftmost pixel in the top bit.
    const int stride = (w + 15) / 16 * 2;
    std::vector<BYTE> mask(static_cast<size_t>(stride * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::int32_t c = pixel(y / scale, x / scale);
            px[y * w + x] = c < 0 ? 0 : static_cast<std::uint32_t>(c);
            if (c < 0) mask[static_cast<size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    const TBitmapHandle maskBmp(CreateBitmap(w, h, 1, 1, mask.data()));
    ICONINFO ii{TRUE, 0, 0, maskBmp.get(), color.get()};
    return CreateIconIndirect(&ii);  // copies both bitmaps
}

}  // namespace quorvel
