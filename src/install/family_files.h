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

// The family's lines of one of the registrations (kRegistrationFiles, by
// index), and the tree's copy with them merged in.
struct FamilyRegistration {
    std::size_t file = 0;
    std::vector<std::string> lines;
    std::vector<std::string> treeLines;
};

struct Family {
    std::string name;
    std::vector<std::string> subfonts;         // every name of the pdfTeX map, upright and slanted
    std::vector<std::string> uprights;         // the names of its encoding files, one per plane
    std::vector<std::string> slantedFamilies;  // its slanted subfonts' names without the plane
    std::string vertical;  // the upright name of its subfont of vertical forms, if any
    std::vector<FontDefinition> fontDefinitions;  // those of the run that name the family
    // The extended font definition files beside them (vertical writing).
    std::vector<FontDefinition> extendedDefinitions;
    std::string fontName;                         // the TrueType file the pdfTeX map names
    std::string fontFile;                         // where that was found
    std::string fontFoundByTex;  // where TeX finds fontFile itself, which is then not copied
    std::string oldFontName;     // the font the tree's pdfTeX map of the family named before
    std::vector<std::string> cjkMapLines;           // the family's lines of the run's cjk.map
    std::vector<FamilyRegistration> registrations;  // one per registration the run has
};

// The families of the run in the current folder, one per pdfTeX map
// (pdftex/config/FAMILY.map), in byte order.
std::vector<std::string> familiesOfRun();

// Reads the subfont names and the font's name from the family's pdfTeX map.
// False, after saying so, when the map holds no subfont line.
bool readFamilyMap(Family& family);

// Finds every other file of the family: the subfonts' files, its font
// definition files (none for a family numbered by lead byte), its lines of
// cjk.map and of the registrations the run has, and the TrueType font
// (given with --font, in the current folder, under the system's font
// folder, or already in the tree). Returns what is missing, in the order
// the files were looked for.
std::vector<std::string> gatherFamily(Family& family, const std::vector<std::string>& givenFonts,
                                      const std::string& tree);

// A family whose planes are numbered by lead byte (hzplanes without -c:
// a1 to f7, or 81 to fe with -gbk), which no encoding of the CJK package
// follows: its run writes no font definition file. Told by the spelling of
// its uprights' plane suffixes, every one a lead byte (two lower-case hex
// digits from 81 to fe), so that a run ended early is told too: the
// compact planes (01 to 94) begin below 81, and so do the Unicode blocks
// of the CJK ideographs that every Unicode family has.
bool isLeadByteFamily(const Family& family);

// The family a font definition file declares its shapes with ("CJK *
// gbksong}"); empty when it declares none.
std::string familyOfFontDefinition(const std::string& text);

// The fonts that a pdfTeX map names, each line's last word without its
// '<'; none when there is no such map. And those of every map in a folder.
std::vector<std::string> fontsNamedByMap(const std::string& map);
std::vector<std::string> fontsNamedByMaps(const std::string& folder);

// A Unicode family has the UTF8 encoding's font definition file, and as
// many subfonts as its font fills blocks.
bool isUnicodeFamily(const Family& family);

// A GB family of as many subfonts as a code space of hzplanes has planes;
// fewer is what a run ended early leaves.
bool fillsCodeSpace(const Family& family);

// The font definition files as the summary names them: "c19song.fd, ",
// "c70song.fd for UTF8, ".
std::string fontDefinitionsShown(const Family& family);

// The registrations as the summary names them, where they went in the tree:
// ", fonts/map/dvipdfmx/chinese/cid-x.map"; those of no line of the family
// are not named.
std::string registrationsShown(const Family& family);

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
// file in the tree's folder, or the very file foundAt (the font, where TeX
// found it already and it was not copied).
struct Lookup {
    std::string progname;
    std::string file;
    std::string folder;
    std::string foundAt = std::string();
};
std::vector<Lookup> familyLookups(const Family& family);
