// The toolkit's stock glyphs of bitmap buttons.
#pragma once

#include "toolkit/Form.h"

namespace quorvel {

extern const TGlyph kGlyphOK;      // a green tick
extern const TGlyph kGlyphCancel;  // a red cross

}  // namespace quorvel
