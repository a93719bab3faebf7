#include "install/family_files.h"

#include <algorithm>
#include <set>

#include "install/cjk_map.h"
#include "install/messages.h"
#include "install/registrations.h"
#include "install/text_files.h"
#include "install/tree_layout.h"
#include "platform/file_tree.h"
#include "platform/filesystem.h"
#include "subfonts/plane_scheme.h"

namespace {

// The text without the ending; empty when it does not end so, or is
// nothing but the ending.
std::string withoutEnding(const std::string& text, const std::string& ending) {
    return text.size() > ending.size() &&
                   text.compare(text.size() - ending.size(), ending.size(), ending) == 0
               ? text.substr(0, text.size() - ending.size())
               : std::string();
}

std::string pdftexMapOfRun(const std::string& family) {
    return std::string(kPdftexMapsInRun) + "/" + family + kMapExtension;
}

std::string dvipdfmMapOfRun(const std::string& family) {
    return std::string(kDvipdfmMapsInRun) + "/" + family + kMapExtension;
}

std::string fileOfRun(const SubfontFolder& folder, const std::string& family,
                      const std::string& subfont) {
    return familyFolder(folder.inRun, family) + "/" + subfont + folder.extension;
}

// The names a glob "FOLDER/*EXTENSION" gives, in byte order: no hidden
// ones, and files only (a link to one too).
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& extension) {
    std::vector<FolderEntry> entries;
    std::vector<std::string> names;
    listFolder(folder, entries);
    for (const FolderEntry& entry : entries) {
        if (entry.name[0] != '.' && !withoutEnding(entry.name, extension).empty() &&
            regularFileSize(folder + "/" + entry.name) >= 0) {
            names.push_back(entry.name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A word "<NAME.enc" of a pdfTeX map line names the upright subfont NAME.
std::string encodingName(const std::string& word) {
    if (word.empty() || word[0] != '<') return std::string();
    const std::string extension = kEncodings.extension;
    if (word.size() < 1 + extension.size() ||
        word.compare(word.size() - extension.size(), extension.size(), extension) != 0) {
        return std::string();
    }
    return word.substr(1, word.size() - 1 - extension.size());
}

// The TrueType font a pdfTeX map line names: its last word, as a map line
// ends ("<gbsn00lp.ttf").
std::string fontOfMapLine(const std::vector<std::string>& words) {
    std::string font = words.back();
    return font.erase(0, font.find_first_not_of('<'));
}

void addOnce(std::vector<std::string>& list, std::set<std::string>& seen, const std::string& item) {
    if (seen.insert(item).second) list.push_back(item);
}

// The plane suffix of an upright subfont: what follows the family's name.
std::string planeSuffixOf(const std::string& family, const std::string& upright) {
    return upright.size() > family.size() && upright.compare(0, family.size(), family) == 0
               ? upright.substr(family.size())
               : std::string();
}

// A slanted subfont is named as its upright one, the slanted face name in
// place of the face key: without the plane suffix, the name of the
// slanted family. Empty for an upright subfont.
std::string slantedFamily(const std::string& family, const std::string& subfont,
                          const std::string& upright) {
    const std::string suffix = planeSuffixOf(family, upright);
    if (subfont == upright || suffix.empty()) return std::string();
    return withoutEnding(subfont, suffix);
}

// The CJK package's font definition files are named by the face key alone,
// which runs with other name prefixes share: the family's own are those
// that name it, the way the file's shapes do ("CJK * gbksong}").
std::vector<FontDefinition> fontDefinitionsNaming(const std::string& family) {
    std::vector<FontDefinition> found;
    const std::string naming = "CJK * " + family + "}";
    for (std::size_t folder = 0; folder < std::size(kFontDefinitionFolders); ++folder) {
        const std::string path = kFontDefinitionFolders[folder].path;
        for (const std::string& name : filesEndingIn(path, kFontDefinitionExtension)) {
            std::string text;
            if (readText(path + "/" + name, text) && text.find(naming) != std::string::npos) {
                found.push_back({folder, name});
            }
        }
    }
    return found;
}

// An .fdx belongs to the family of the .fd of its name beside it: the
// CJK package reads it right after that file.
std::vector<FontDefinition> extendedDefinitionsBeside(const std::vector<FontDefinition>& found) {
    std::vector<FontDefinition> extended;
    for (const FontDefinition& definition : found) {
        const std::string name =
            withoutEnding(definition.name, kFontDefinitionExtension) + kExtendedDefinitionExtension;
        const std::string path = std::string(kFontDefinitionFolders[definition.folder].path) + "/" + name;
        if (regularFileSize(path) > 0) extended.push_back({definition.folder, name});
    }
    return extended;
}

// The subfonts whose Type 1 font, metrics and encoding files the family
// has: one per plane, and the vertical one.
std::vector<std::string> uprightFiles(const Family& family) {
    std::vector<std::string> uprights = family.uprights;
    if (!family.vertical.empty()) uprights.push_back(family.vertical);
    return uprights;
}

// The first path of the folder's tree that is a file of that name, in
// byte order as "find | sort" gives it; links are not followed.
void findInFolderTree(const std::string& folder, const std::string& name, std::string& first) {
    std::vector<FolderEntry> entries;
    if (!listFolder(folder, entries)) return;
    for (const FolderEntry& entry : entries) {
        const std::string path = folder + "/" + entry.name;
        if (entry.kind == EntryKind::folder) {
            findInFolderTree(path, name, first);
        } else if (entry.kind == EntryKind::file && entry.name == name &&
                   (first.empty() || path < first)) {
            first = path;
        }
    }
}

std::string findFontFile(const std::string& fontName, const std::vector<std::string>& givenFonts,
                         const std::string& tree) {
    for (const std::string& given : givenFonts) {
        if (fontFileBaseName(given) == fontName) return given;
    }
    // The working folder next: a face of a collection saved there as a font
    // of its own is the font its run names.
    if (regularFileSize(fontName) >= 0) return fontName;
    std::string found;
    if (isFolder(systemFontFolder())) findInFolderTree(systemFontFolder(), fontName, found);
    if (!found.empty()) return found;
    const std::string inTree = tree + "/" + kTrueTypeInTree + "/" + fontName;
    return regularFileSize(inTree) >= 0 ? inTree : std::string();
}

// The family's lines of each registration the run has at its top; a run
// of an older hzplanes may have none.
std::vector<FamilyRegistration> registrationsOfRun(const Family& family) {
    std::vector<FamilyRegistration> found;
    const std::vector<std::string> names = registeredNames(family.name, family.slantedFamilies);
    for (std::size_t file = 0; file < std::size(kRegistrationFiles); ++file) {
        std::vector<std::string> runLines;
        const char* name = kRegistrationFiles[file].name;
        if (regularFileSize(name) < 0 || !readLines(name, runLines)) continue;
        found.push_back({file, familyRegistrationLines(runLines, names), {}});
    }
    return found;
}

// A file the family needs is there and not empty.
void need(const std::string& path, std::vector<std::string>& missing) {
    if (regularFileSize(path) <= 0) missing.push_back(path);
}

}  // namespace

std::vector<std::string> familiesOfRun() {
    std::vector<std::string> families;
    for (const std::string& map : filesEndingIn(kPdftexMapsInRun, kMapExtension)) {
        families.push_back(withoutEnding(map, kMapExtension));
    }
    return families;
}

bool readFamilyMap(Family& family) {
    const std::string map = pdftexMapOfRun(family.name);
    std::vector<std::string> lines;
    readLines(map, lines);
    std::set<std::string> seenNames;
    std::set<std::string> seenUprights;
    std::set<std::string> seenSlanted;
    for (const std::string& line : lines) {
        std::vector<std::string> words = lineWords(line);
        if (words.empty()) continue;
        addOnce(family.subfonts, seenNames, words[0]);
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::string upright = encodingName(words[i]);
            if (upright.empty()) continue;
            addOnce(family.uprights, seenUprights, upright);
            const std::string slanted = slantedFamily(family.name, words[0], upright);
            if (!slanted.empty()) addOnce(family.slantedFamilies, seenSlanted, slanted);
        }
        // The vertical subfont's line names its Type 1 font, whose made
        // glyphs no TrueType file has; its files are an upright's.
        const std::string type1 = fontOfMapLine(words);
        if (words.size() >= 2 && type1 == words[0] + kType1Fonts.extension) {
            family.vertical = words[0];
            continue;
        }
        if (family.fontName.empty()) family.fontName = type1;
    }
    if (family.subfonts.empty() || family.uprights.empty()) {
        say(map + ": no subfont lines in it; " + family.name + " not installed");
        return false;
    }
    return true;
}

std::vector<std::string> gatherFamily(Family& family, const std::vector<std::string>& givenFonts,
                                      const std::string& tree) {
    std::vector<std::string> missing;
    need(dvipdfmMapOfRun(family.name), missing);
    for (const std::string& upright : uprightFiles(family)) {
        for (const SubfontFolder* folder : kSubfontFolders) {
            if (!folder->everyName) need(fileOfRun(*folder, family.name, upright), missing);
        }
    }
    for (const std::string& subfont : family.subfonts) {
        for (const SubfontFolder* folder : kSubfontFolders) {
            if (folder->everyName) need(fileOfRun(*folder, family.name, subfont), missing);
        }
    }
    family.fontDefinitions = fontDefinitionsNaming(family.name);
    family.extendedDefinitions = extendedDefinitionsBeside(family.fontDefinitions);
    if (family.fontDefinitions.empty() && !isLeadByteFamily(family)) {
        missing.push_back(std::string(kGbFontDefinitions) + "/c19KEY.fd or c10KEY.fd naming " +
                          family.name + " (" + kUnicodeFontDefinitions +
                          "/c70KEY.fd for a Unicode family; a later run of the same face key "
                          "replaced it?)");
    }
    std::vector<std::string> runLines;
    if (regularFileSize(kCjkMapName) >= 0 && readLines(kCjkMapName, runLines)) {
        std::vector<std::string> unlisted;
        family.cjkMapLines = familyLines(runLines, family.subfonts, unlisted);
        for (const std::string& name : unlisted) {
            missing.push_back(std::string(kCjkMapName) + ": the line of " + name);
        }
    } else {
        need(kCjkMapName, missing);
    }
    family.registrations = registrationsOfRun(family);
    family.fontFile = findFontFile(family.fontName, givenFonts, tree);
    if (family.fontFile.empty()) {
        missing.push_back(family.fontName + ", the font " + family.name + kMapExtension +
                          " names (not in this folder nor under " + systemFontFolder() +
                          ": give it with --font FILE)");
    }
    return missing;
}

bool isLeadByteFamily(const Family& family) {
    // GBK's lead bytes hold those of GB 2312.
    RunSettings gbk;
    gbk.gbk = true;
    std::set<std::string> leadBytes;
    for (int plane : planeNumbers(gbk)) leadBytes.insert(planeSuffix(gbk, plane));
    for (const std::string& upright : family.uprights) {
        if (leadBytes.count(planeSuffixOf(family.name, upright)) == 0) return false;
    }
    return !family.uprights.empty();
}

std::string familyOfFontDefinition(const std::string& text) {
    const std::string shape = "CJK * ";
    const std::size_t start = text.find(shape);
    if (start == std::string::npos) return std::string();
    const std::size_t name = start + shape.size();
    const std::size_t end = text.find_first_of("} \t\r\n", name);
    return end == std::string::npos ? std::string() : text.substr(name, end - name);
}

std::vector<std::string> fontsNamedByMap(const std::string& map) {
    std::vector<std::string> fonts;
    std::set<std::string> seen;
    std::vector<std::string> lines;
    readLines(map, lines);
    for (const std::string& line : lines) {
        std::vector<std::string> words = lineWords(line);
        if (words.size() >= 2) addOnce(fonts, seen, fontOfMapLine(words));
    }
    return fonts;
}

std::vector<std::string> fontsNamedByMaps(const std::string& folder) {
    std::vector<std::string> fonts;
    for (const std::string& map : filesEndingIn(folder, kMapExtension)) {
        const std::vector<std::string> named = fontsNamedByMap(folder + "/" + map);
        fonts.insert(fonts.end(), named.begin(), named.end());
    }
    return fonts;
}

bool isUnicodeFamily(const Family& family) {
    for (const FontDefinition& definition : family.fontDefinitions) {
        if (*kFontDefinitionFolders[definition.folder].encodingShown != '\0') return true;
    }
    return false;
}

bool fillsCodeSpace(const Family& family) {
    for (bool compact : {false, true}) {
        for (bool gbk : {false, true}) {
            RunSettings scheme;
            scheme.compact = compact;
            scheme.gbk = gbk;
            if (static_cast<std::size_t>(planeCount(scheme)) == family.uprights.size()) return true;
        }
    }
    return false;
}

std::string fontDefinitionsShown(const Family& family) {
    std::string shown;
    for (const FontDefinition& definition : family.fontDefinitions) {
        const std::string encoding = kFontDefinitionFolders[definition.folder].encodingShown;
        shown += definition.name + (encoding.empty() ? "" : " for " + encoding) + ", ";
    }
    return shown;
}

std::string registrationsShown(const Family& family) {
    std::string shown;
    for (const FamilyRegistration& registration : family.registrations) {
        const RegistrationFile& file = kRegistrationFiles[registration.file];
        if (!registration.lines.empty()) shown += std::string(", ") + file.inTree + "/" + file.name;
    }
    return shown;
}

std::vector<FileCopy> familyCopies(const Family& family) {
    std::vector<FileCopy> copies;
    for (const SubfontFolder* folder : kSubfontFolders) {
        for (const std::string& subfont :
             folder->everyName ? family.subfonts : uprightFiles(family)) {
            copies.push_back({fileOfRun(*folder, family.name, subfont),
                              familyFolder(folder->inTree, family.name),
                              subfont + folder->extension, true});
        }
    }
    for (const FontDefinition& definition : family.fontDefinitions) {
        const std::string folder = kFontDefinitionFolders[definition.folder].path;
        copies.push_back({folder + "/" + definition.name, folder, definition.name, false});
    }
    for (const FontDefinition& definition : family.extendedDefinitions) {
        const std::string folder = kFontDefinitionFolders[definition.folder].path;
        copies.push_back({folder + "/" + definition.name, folder, definition.name, false});
    }
    const std::string map = family.name + kMapExtension;
    copies.push_back({pdftexMapOfRun(family.name), kPdftexMapsInTree, map, false});
    copies.push_back({dvipdfmMapOfRun(family.name), kDvipdfmMapsInTree, map, false});
    if (family.fontFoundByTex.empty()) {
        copies.push_back({family.fontFile, kTrueTypeInTree, family.fontName, false});
    }
    return copies;
}

std::vector<Lookup> familyLookups(const Family& family) {
    std::vector<Lookup> lookups;
    for (const auto* definitions : {&family.fontDefinitions, &family.extendedDefinitions}) {
        for (const FontDefinition& definition : *definitions) {
            lookups.push_back(
                {"latex", definition.name, kFontDefinitionFolders[definition.folder].path});
        }
    }
    const std::string map = family.name + kMapExtension;
    const std::string& upright = family.uprights.front();
    lookups.push_back({"pdftex", map, kPdftexMapsInTree});
    lookups.push_back({"dvipdfmx", map, kDvipdfmMapsInTree});
    lookups.push_back({"dvips", kCjkMapName, kCjkMapInTree});
    for (const FamilyRegistration& registration : family.registrations) {
        const RegistrationFile& file = kRegistrationFiles[registration.file];
        lookups.push_back({file.progname, file.name, file.inTree});
    }
    lookups.push_back(
        {"pdftex", upright + kEncodings.extension, familyFolder(kEncodings.inTree, family.name)});
    lookups.push_back(
        {"dvips", upright + kType1Fonts.extension, familyFolder(kType1Fonts.inTree, family.name)});
    lookups.push_back(
        {"latex", upright + kTexMetrics.extension, familyFolder(kTexMetrics.inTree, family.name)});
    lookups.push_back({"pdftex", family.fontName, kTrueTypeInTree, family.fontFoundByTex});
    return lookups;
}
