#pragma once

#include <map>
#include <set>
#include <string>

// The characters a typeset document takes from each font, as its DVI file
// (Knuth's format, id byte 2, or pTeX's, id byte 3) records them: the
// bundle copies a subfont cut down to these.

// For every font name that a character is set or put in (the name of its
// fnt_def, without the area), the codes of those characters over all the
// pages; fonts defined but never drawn from get no entry, and two sizes of
// one font share theirs. Reading stops at the postamble, which repeats the
// definitions only. False, with a phrase for the user in problem, for a
// file that is cut off, holds a command unknown to the format or out of
// its place, sets a character with no font selected or selects a font
// that was never defined.
bool readDviCodes(const std::string& dvi, std::map<std::string, std::set<int>>& codesByFont,
                  std::string& problem);
