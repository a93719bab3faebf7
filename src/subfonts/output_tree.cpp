/*
 * Builds the folder tree of a font family and moves each plane's finished files into it. The table
 * kPlaneFiles drives this: its rows decide which family folders createOutputTree makes, which
 * moves installPlaneFiles attempts and which names planeFileNames lists. The tree has to be made
 * before the first plane is filed.
 */
#include "subfonts/output_tree.h"

#include "platform/filesystem.h"

namespace {

const char* const kFixedDirectories[] = {
    "fonts",          "fonts/afm",        "fonts/tfm",       "fonts/type1",   kFontMetricsInRun,
    kTexMetricsInRun, kType1FontsInRun,   "dvips",           kEncodingsInRun, "pdftex",
    kPdftexMapsInRun, "dvipdfm",          kDvipdfmMapsInRun, "tex",           "tex/latex",
    "tex/latex/CJK",  kGbFontDefinitions,
};

// One finished file of a plane: its extension, the folder whose family
// folder takes it, and whether it bears the slanted subfont's name.
struct PlaneFile {
    const char* extension;
    const char* directory;
    bool slanted;
};

// The two .tfm rows share folder and extension; only the slanted flag, which picks the subfont
// name, keeps one from replacing the other.
const PlaneFile kPlaneFiles[] = {
    {".afm", kFontMetricsInRun, false}, {".tfm", kTexMetricsInRun, false},
    {".tfm", kTexMetricsInRun, true},   {".pfb", kType1FontsInRun, false},
    {".enc", kEncodingsInRun, false},
};

std::string familyDirectory(const PlaneFile& file, const std::string& family) {
    return familyFolder(file.directory, family);
}

std::string planeFileName(const PlaneFile& file, const SubfontNames& names) {
    return (file.slanted ? names.slantedName : names.uprightName) + file.extension;
}

// The size is taken at the destination, after the move: an empty file is moved all the same but
// counts as a failure.
bool installFile(const std::string& source, const std::string& destination) {
    return moveReplacing(source, destination) && regularFileSize(destination) > 0;
}

}  // namespace

void createOutputTree(const RunSettings& settings) {
    const std::string family = familyName(settings);
    for (const char* directory : kFixedDirectories) makeDirectory(directory);
    // Made after the fixed directories, as are the family folders below, so that their parents are
    // there.
    if (settings.unicode) makeDirectory(kUnicodeFontDefinitions);
    // Two files share the metrics folder; making it again is passed over.
    for (const PlaneFile& file : kPlaneFiles) makeDirectory(familyDirectory(file, family));
}

bool installPlaneFiles(const std::string& family, const SubfontNames& names) {
    bool complete = true;
    for (const PlaneFile& file : kPlaneFiles) {
        const std::string fileName = planeFileName(file, names);
        // The &= evaluates its right side even when complete is already false; with && the first
        // failure would skip the remaining moves.
        complete &= installFile(fileName, familyDirectory(file, family) + "/" + fileName);
    }
    return complete;
}

std::vector<std::string> planeFileNames(const SubfontNames& names) {
    std::vector<std::string> fileNames;
    for (const PlaneFile& file : kPlaneFiles) fileNames.push_back(planeFileName(file, names));
    return fileNames;
}
