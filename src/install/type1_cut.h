#pragma once

#include <set>
#include <string>

// A Type 1 subfont cut down to the characters a document sets in it, for
// the bundle: the fonts are those hzplanes writes (t1asm's PFB), with an
// Encoding array and a CharStrings dictionary in the eexec part.

// The font of the PFB bytes with only the glyphs that the kept codes name
// through its Encoding, and .notdef: the Encoding entries of the other
// codes and the other CharStrings entries are left out and the CharStrings
// count is set to what is left; every other byte (Subrs, Private,
// FontInfo, the eexec lead bytes, the trailer of zeros) is as it was. The
// result is a PFB of one segment for each part. False, with a phrase for
// the user in problem, for bytes that are not a PFB or are cut off, a font
// whose Encoding is not an array (StandardEncoding), or one that has no
// CharStrings dictionary of "/name LEN RD <bytes> ND" entries (RD and ND
// also spelt -| and |-) with a .notdef among them.
bool cutType1Font(const std::string& pfb, const std::set<int>& keptCodes, std::string& cut,
                  std::string& problem);
