// Type 1 metrics through FreeType, for any font FreeType reads.
#pragma once

#include <string>

#include "type1afm/glyph_metrics.h"

// Fills the font-wide entries of metrics and every glyph into glyphs from
// the bytes of the file at path, which messages name.
bool readWithFreeType(const std::string& path, const std::string& bytes, FontMetrics& metrics,
                      FontGlyphs& glyphs, std::string& error);
