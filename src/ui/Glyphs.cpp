#include "ui/Glyphs.h"

namespace quorvel {

namespace {

// The normal picture on the left, its disabled twin on the right.
const char* const kCloseRows[] = {
    "....GGGGGGGGGG..........................",
    "....GWWWGWGWWG..........................",
    "....GGGGGGGGGG..........................",
    "........................................",
    "..KKKKKKKKKKKK........................",
    "..KYYYYYYYYYYK........................",
    "..KYBBYYYYYYYK........................",
    "..KYBBBBYYYYYK........................",
    "..KYBBBBBYYYYK........................",
    "..KYBBBBBYYYYK........................",
    "..KYBBBOBYYYYK........................",
    "..KYBBBBBYYYYK........................",
    "..KYBBBBBYYYYK........................",
    "..KYBBBBBYYYYK........................",
    "..KYBBBBYYYYYK........................",
    "..KYBBYYYYYYYK........................",
    "..KKKKKKKKKKKK........................",
    "..................................................",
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

const char* const kCancelRows[] = {
    "................",
    "................",
    "...RR......RR...",
    "...RRR....RRR...",
    "....RRR..RRR....",
    ".....RRRRRR.....",
    "......RRRR......",
    "......RRRR......",
    ".....RRRRRR.....",
    "....RRR..RRR....",
    "...RRR....RRR...",
    "...RR......RR...",
    "................",
    "................",
    "................",
    "................",
};

std::int32_t CancelColor(char c) { return c == 'R' ? 0xC00000 : -1; }

}  // namespace

const TGlyph kGlyphClose{18, 18, kCloseRows, CloseColor};
const TGlyph kGlyphCancel{16, 16, kCancelRows, CancelColor};

}  // namespace quorvel
