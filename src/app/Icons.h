// The tray icon set: ten 16 x 16 pictures of one glyph, a square with a socket and a
// dial that fills clockwise in eighths. Drawn here as pixel art and turned into icons
// at start-up.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Ports.h"
#include "toolkit/Handles.h"

namespace quorvel {

inline constexpr int kIconSize = 16;

// Row strings, one char a pixel: '.' transparent, K black, W white, S light grey,
// G dark grey, '1'..'8' the dial's face (filled from eighth 1 to 8).
extern const char* const kIconRows[kIconSize];

// The colour of a pixel of picture 1..10 as 0x00RRGGBB, or -1 where it is transparent.
std::int32_t IconPixel(int picture, int row, int column);

// Owns the ten icons; Icon(n) is Image<n>, Icon(0) no picture.
class TIconSet {
public:
    TIconSet();
    HICON Icon(int picture) const { return picture >= 1 && picture <= 10 ? icons_[picture - 1].get() : nullptr; }

private:
    TIconHandle icons_[10];
};

}  // namespace quorvel
