#pragma once

#include <string>

#include "common/run_settings.h"
#include "fontfacts/vertical_forms.h"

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

// Writes the extended font definition file beside the font definition
// file (c70<face key>.fdx and so on; none for the lead-byte planes), which
// CJKvert reads for vertical writing: the glyphs' em box on the column,
// and for each character with a form in the vertical subfont its
// replacement in every shape the font definition file declares. For the
// Unicode planes also the hook through which pdfTeX's text of a vertical
// form is its character.
void writeExtendedDefinition(const RunSettings& settings, const VerticalForms& forms);
