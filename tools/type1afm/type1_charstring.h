// Runs Type 1 charstrings to get a glyph's advance width and outline box.
#pragma once

#include <string_view>
#include <vector>

#include "common/geometry.h"

struct CharstringGlyph {
    double width = 0;
    Box box;  // exact, of the outline as drawn
};

enum class CharstringOutcome {
    Measured,
    // seac, flex and the other OtherSubrs but hint replacement: the run
    // went on to the end to weigh the work, but the box is FreeType's to
    // find.
    Unsupported,
    Broken,     // stack faults, unknown operators, a missing Subr, no endchar
    TooDeep,    // Subrs nested deeper than the format's 10 levels
    TooCostly,  // more work than any sane glyph takes (Subrs fanning out)
};

// The most charstring bytes one glyph may walk through, its Subrs' bytes
// counted at every call: a few times the largest charstring the format
// admits, with Subrs called hundreds of times.
constexpr long kGlyphWork = 4L << 20;
// The same for all glyphs of a font together: far above the heaviest
// plane's, far below what keeps a run waiting.
constexpr long kFontWork = 256L << 20;

// Interprets a decrypted charstring with the font's decrypted Subrs;
// budget is what is left of the font's work and shrinks by this glyph's.
CharstringOutcome runCharstring(std::string_view charstring,
                                const std::vector<std::string_view>& subrs, CharstringGlyph& glyph,
                                long& budget);
