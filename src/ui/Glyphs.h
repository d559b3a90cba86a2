// Pixel-art glyphs of the program's bitmap buttons (the OK tick is the toolkit's own).
#pragma once

#include "toolkit/Form.h"

namespace quorvel {

extern const TGlyph kGlyphClose;   // an open door with a green exit sign
extern const TGlyph kGlyphCancel;  // a red cross

}  // namespace quorvel
