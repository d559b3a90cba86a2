// The program's own glyph of a bitmap button (the stock ones are the toolkit's).
#pragma once

#include "toolkit/Form.h"

namespace quorvel {

extern const TGlyph kGlyphClose;  // an open door with a green exit sign

}  // namespace quorvel
