/*
 * Holds two button pictures as text, one character per pixel, each paired with a function that
 * turns a character into a 0xRRGGBB colour, or -1 for any character but its own letter.
 */
#include "toolkit/Glyphs.h"

namespace quorvel {

namespace {

const char* const kOKRows[] = {
    "................",
    "................",
    "................",
    "............GG..",
    "...........GGG..",
    "..........GGG...",
    ".........GGG....",
    "..G.....GGG.....",
    "..GG...GGG......",
    "..GGG.GGG.......",
    "...GGGGG........",
    "....GGG.........",
    ".....G..........",
    "................",
    "................",
    "................",
};

std::int32_t OKColor(char c) { return c == 'G' ? 0x008000 : -1; }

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

// Both 16s restate the table's size, 16 strings of 16 characters, so they must change with the
// rows. The header's extern declarations give these const objects external linkage.
const TGlyph kGlyphOK{16, 16, kOKRows, OKColor};
const TGlyph kGlyphCancel{16, 16, kCancelRows, CancelColor};

}  // namespace quorvel
