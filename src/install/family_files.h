#pragma once

#include <string>
#include <vector>

// One family of a hzplanes run (name prefix and face key, e.g. gbksong):
// what its pdfTeX map, the run's other files and the font say it is made
// of, and where each of its files goes in a TeX tree (tree_layout.h).

// A font definition file of the CJK package: the index of its folder in
// kFontDefinitionFolders, and its name.
struct FontDefinition {
    std::size_t folder = 0;
    std::string name;
};

struct Family {
    std::string name;
    std::vector<std::string> subfonts;  // every name of the pdfTeX map, upright and slanted
    std::vector<std::string> uprights;  // the names of its encoding files, one per plane
    std::vector<FontDefinition> fontDefinitions;  // those of the run that name the family
    std::string fontName;                         // the TrueType file the pdfTeX map names
    std::string fontFile;                         // where that was found
    std::vector<std::string> cjkMapLines;         // the family's lines of the run's cjk.map
};

// The families of the run in the current folder, one per pdfTeX map
// (pdftex/config/FAMILY.map), in byte order.
std::vector<std::string> familiesOfRun();

// Reads the subfont names and the font's name from the family's pdfTeX map.
// False, after saying so, when the map holds no subfont line.
bool readFamilyMap(Family& family);

// Finds every other file of the family: the subfonts' files, its font
// definition files, its lines of cjk.map and the TrueType font (given with
// --font, under the system's font folder, or already in the tree). Returns
// what is missing, in the order the files were looked for.
std::vector<std::string> gatherFamily(Family& family, const std::vector<std::string>& givenFonts,
                                      const std::string& tree);

// A Unicode family has the UTF8 encoding's font definition file, and as
// many subfonts as its font fills blocks.
bool isUnicodeFamily(const Family& family);

// A GB family of as many subfonts as a code space of hzplanes has planes;
// fewer is what a run ended early leaves.
bool fillsCodeSpace(const Family& family);

// The font definition files as the summary names them: "c19song.fd, ",
// "c70song.fd for UTF8, ".
std::string fontDefinitionsShown(const Family& family);

// A file that installing the family puts into the tree: the tree's folder
// and the name there. Those of a subfont folder go with their folder, which
// replaces the family's old one whole; the others replace a file of the
// same name among other families' files.
struct FileCopy {
    std::string source;
    std::string folder;
    std::string name;
    bool withFolder = false;
};
std::vector<FileCopy> familyCopies(const Family& family);

// A file of the installed family that TeX must find in the tree, one of
// each kind its readers look for: kpsewhich, as progname, should find the
// file in the tree's folder.
struct Lookup {
    std::string progname;
    std::string file;
    std::string folder;
};
std::vector<Lookup> familyLookups(const Family& family);
