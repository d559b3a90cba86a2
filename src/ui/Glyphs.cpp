#include "ui/Glyphs.h"

namespace quorvel {

namespace {

const char* const kCloseRows[] = {
    "....GGGGGGGGGG....",
    "....GWWWGWGWWG....",
    "....GGGGGGGGGG....",
    "..................",
    "..KKKKKKKKKKKK....",
    "..KYYYYYYYYYYK....",
    "..KYBBYYYYYYYK....",
    "..KYBBBBYYYYYK....",
    "..KYBBBBBYYYYK....",
    "..KYBBBBBYYYYK....",
    "..KYBBBOBYYYYK....",
    "..KYBBBBBYYYYK....",
    "..KYBBBBBYYYYK....",
    "..KYBBBBBYYYYK....",
    "..KYBBBBYYYYYK....",
    "..KYBBYYYYYYYK....",
    "..KKKKKKKKKKKK....",
    "..................",
};

std::int32_t CloseColor(char c) {
    switch (c) {
        case 'G': return 0x008000;  // the sign
        case 'W': return 0xFFFFFF;  // its letters
        case 'K': return 0x000000;  // the frame
        case 'Y': return 0xFFFF80;  // light through the doorway
        case 'B': return 0x804000;  // the door, swung open
        case 'O': return 0xFFFF00;  // its knob
        default: return -1;
    }
}

}  // namespace

const TGlyph kGlyphClose{18, 18, kCloseRows, CloseColor};

}  // namespace quorvel
