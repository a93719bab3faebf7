// Compares a rasterised test page, cell by cell, with the same characters
// rendered straight from the TrueType font by FreeType.
#pragma once

#include <string>
#include <vector>

#include "page_layout.h"

struct CheckOptions {
    double dpi = 300;
    long face = 0;               // face of a font collection
    bool slantsUpright = false;  // the route cannot slant (pdfTeX with TrueType)
    // How far from its place a glyph's origin is looked for, in pixels:
    // outline fonts land within a pixel; the PK bitmaps ttf2pk makes sit up
    // to two pixels (at 300 dpi) off the outline's place.
    double searchPx = 1.0;
    double shiftPx = 0;     // move every origin from where its glyph is (self-test)
    size_t rotate = 0;      // expect the glyph N entries later (self-test)
    bool negative = false;  // self-test: succeed only if every cell fails
    bool verbose = false;
};

// Returns the number of failed cells (with negative: of cells that
// matched although they should not have; a bold cell also fails when it
// holds no more ink than the medium cell of its character), or -1 with a
// message in *error when
// the page or the font can't be used at all. Writes a summary to stdout.
int checkPage(const PageLayout& layout, const std::vector<GlyphEntry>& table,
              const std::string& pgmPath, const std::string& fontPath, const CheckOptions& options,
              std::string* error);

// Counts each character in the text pdftotext gave; every character must
// appear once per shape. Returns the number of characters short.
int checkText(const PageLayout& layout, const std::vector<GlyphEntry>& table,
              const std::string& textPath, std::string* error);
