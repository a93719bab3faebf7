// The encoding vector file that dvips and pdfTeX read.
#pragma once

#include <array>
#include <string>

// "/vectorName [ /name ... ] def" with one glyph name per slot.
std::string encodingText(const std::string& vectorName, const std::array<std::string, 256>& names);

// A PostScript name made from a file path's last component without its
// extension.
std::string vectorNameFor(const std::string& path);
