// One plane of a font turned into the Type 1 font and encoding file texts,
// and the Unicode blocks a font can fill.
#pragma once

#include <string>

#include "common/text_buffer.h"
#include "ttf2pfb/options.h"

struct PlaneFiles {
    // The font for t1asm: head, the CharStrings entries, tail.
    std::string fontHead;
    TextBuffer charStrings;
    std::string fontTail;
    std::string encodingText;  // the .enc file
};

// Reads the font that options name and converts the requested plane. On
// failure returns false with a one-line reason naming the file. Unreadable
// single glyphs only leave their slot empty, with a warning on stderr.
bool convertPlane(const Options& options, PlaneFiles& files, std::string& error);

// Reads the font that options name and gives the suffix of every Unicode
// block in which it has glyphs, ascending, one a line. On failure returns
// false with a one-line reason naming the file.
bool listBlocks(const Options& options, std::string& text, std::string& error);

// The vertical subfont of the code space options name: its forms in code
// order from 0, under the names of their characters.
bool convertVerticalFont(const Options& options, PlaneFiles& files, std::string& error);

// What the vertical subfont holds, code by code, as -list-vertical
// prints it.
bool listVerticalForms(const Options& options, std::string& text, std::string& error);
