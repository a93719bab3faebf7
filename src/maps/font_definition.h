#pragma once

#include "cli/run_settings.h"

// Writes tex/latex/CJK/GB/c19<face key>.fd, through which the CJK package
// finds the family under its GBK encoding C19.
void writeFontDefinition(const RunSettings& settings);
