#pragma once

#include "common/run_settings.h"

// Writes tex/latex/CJK/GB/c19<face key>.fd, through which the CJK package
// finds the family under its GBK encoding C19, and for the compact GB 2312
// planes also c10<face key>.fd for its GB encoding C10.
void writeFontDefinition(const RunSettings& settings);
