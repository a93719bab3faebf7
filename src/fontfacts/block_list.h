#pragma once

#include <string>
#include <vector>

#include "fontfacts/encoding_probe.h"

// The highest Unicode block, that of U+10FF00..U+10FFFF; a block is a
// code point shifted right by 8.
inline constexpr int kLastUnicodeBlock = 0x10FF;

// The highest face number a collection's header can hold.
inline constexpr int kLastFaceIndex = 0xFFFF;

// The planes a run makes, ascending, and the face of the font file they
// come from (of a collection; 0 for a single font).
struct PlaneList {
    int faceIndex = 0;
    std::vector<int> planes;
};

// Reads ttf2pfb's list of the blocks a font fills: a line "face N" (the
// face of a collection, decimal), then one block a line, as its subfont
// suffix (two lower-case hexadecimal digits in the BMP, four above it), in
// ascending order, each line ended. On anything else returns false and
// says in problem what is wrong (a phrase naming the line).
bool readBlockList(const std::string& list, PlaneList& blocks, std::string& problem);

// Whether the font file is a collection of faces (a TrueType or OpenType
// collection, "ttcf" at its start), whose face the registrations must name.
bool isFontCollection(const std::string& fontPath);

// Asks ttf2pfb which blocks the font maps to real glyphs, shown with the
// converter commands when verbose; ends the run, with nothing written,
// when no well-formed list of at least one block comes back.
PlaneList listFontBlocks(const std::string& fontPath, EncodingId encodingId, bool verbose);
