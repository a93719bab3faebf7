// The metrics of a Type 1 font file, read by whichever reader can.
#pragma once

#include <string>

#include "type1afm/glyph_metrics.h"

// Reads the font itself where it can and through FreeType otherwise.
bool readFontMetrics(const std::string& path, FontMetrics& metrics, std::string& error);
