#pragma once

#include <string>
#include <vector>

// The dvips map cjk.map, which collects a line per subfont name of every
// family converted: the run appends to its own copy on every run, and the
// tree's copy holds the lines of every family installed. The lines come
// without their line ends (text_files.h).

// For every subfont name, the last line of the run's cjk.map that begins
// with it (the newest run's), in the order of the names; the names that
// have none go to unlisted.
std::vector<std::string> familyLines(const std::vector<std::string>& runLines,
                                     const std::vector<std::string>& subfonts,
                                     std::vector<std::string>& unlisted);

// The tree's cjk.map with the family's new lines: its other lines as they
// were, then the family's. A line of the family is one that begins with one
// of its subfont names or names a Type 1 file of the family (FAMILY, two
// characters, ".pfb"), which catches the lines of an older run in another
// numbering.
std::vector<std::string> mergedCjkMap(const std::vector<std::string>& treeLines,
                                      const std::string& family,
                                      const std::vector<std::string>& subfonts,
                                      const std::vector<std::string>& newLines);
