// Type 1 metrics read straight from the font program.
#pragma once

#include <string>

#include "type1afm/font_metrics.h"

// Fills metrics' font-wide entries and glyphs from a PFB or PFA file's
// bytes, which it decrypts in their place. False for fonts outside what
// this reader handles (a FontMatrix other than 0.001, StandardEncoding,
// seac, flex, broken data); FreeType takes those.
bool readType1Natively(std::string& bytes, FontMetrics& metrics, FontGlyphs& glyphs);
