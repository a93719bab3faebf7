// Type 1 metrics read straight from the font program.
#pragma once

#include <string>

#include "type1afm/glyph_metrics.h"

enum class NativeOutcome {
    Measured,
    // Outside what this reader handles (a FontMatrix other than 0.001,
    // StandardEncoding, seac, flex, a broken charstring): FreeType takes
    // those, now that every charstring was found to end in bounded work.
    LeaveToFreeType,
    Refused,  // not a Type 1 program, or one no reader should run
};

// Fills metrics' font-wide entries and glyphs from a PFB or PFA file's
// bytes, which it decrypts in their place; reason tells why it refused.
NativeOutcome readType1Natively(std::string& bytes, FontMetrics& metrics, FontGlyphs& glyphs,
                                std::string& reason);
