#pragma once

#include <string>

#include "common/run_settings.h"

// Writes the CJK package's font definition file of the one encoding whose
// numbering the run's planes follow: tex/latex/CJK/GB/c19<face key>.fd for
// the compact GBK planes (GBK encoding C19), c10<face key>.fd for the
// compact GB 2312 planes (GB encoding C10), tex/latex/CJK/UTF8/c70<face
// key>.fd for the Unicode blocks. The planes numbered by lead byte follow
// none; for them nothing is written and the result is false. A file that
// named such planes under an encoding would typeset missing fonts and wrong
// characters, and replace the good file of another run of the face key.
bool writeFontDefinition(const RunSettings& settings);

// The line a run without a font definition file ends with.
std::string noFontDefinitionNote(const RunSettings& settings);
