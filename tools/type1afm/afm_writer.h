// Adobe Font Metrics text.
#pragma once

#include <string>

#include "type1afm/glyph_metrics.h"

std::string afmText(const FontMetrics& metrics);

// X.pfb -> X.afm: the extension replaced, or ".afm" added when there is none.
std::string afmPathFor(const std::string& fontPath);
