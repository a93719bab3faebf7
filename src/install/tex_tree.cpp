#include "install/tex_tree.h"

#include <algorithm>

#include "install/cjk_map.h"
#include "install/messages.h"
#include "install/tex_tools.h"
#include "install/text_files.h"
#include "install/tree_layout.h"
#include "platform/file_tree.h"
#include "platform/filesystem.h"

namespace {

// A tree given by a kpathsea variable must be a single folder: a value
// with braces, commas or the search path's separators names several.
std::string treeOfVariable(const std::string& variable) {
    const std::string value = kpathseaValue(variable);
    if (value.empty()) {
        stopRun(variable + ": kpsewhich gives no value for it; name the tree with --tree DIR");
    }
    if (value.find_first_of(std::string("{},;") + pathListSeparator()) != std::string::npos) {
        stopRun(variable + ": '" + value + "' is a list of folders; name one with --tree DIR");
    }
    return value;
}

std::string cjkMapFolder(const std::string& root) { return root + "/" + kCjkMapInTree; }

[[noreturn]] void stopCommit(const Family& family, const std::string& tree,
                             const std::string& path) {
    stopRun(family.name + ": moving " + path + " into place in " + tree +
            " failed; the family is not whole there");
}

// Moves one of the family's subfont folders into the tree, the old one of
// the family out of the way first.
void replaceFolder(const Family& family, const std::string& folder, const std::string& stage,
                   const std::string& replaced, const std::string& tree) {
    const std::string parent = folder.substr(0, folder.rfind('/'));
    const std::string old = tree + "/" + folder;
    const std::string away = replaced + "/" + folder;
    if (!makeFolders(tree + "/" + parent) || !makeFolders(replaced + "/" + parent) ||
        (pathExists(old) && !renameFolder(old, away))) {
        stopCommit(family, tree, folder);
    }
    if (!renameFolder(stage + "/" + folder, old)) {
        // The old folder back, rather than none.
        renameFolder(away, old);
        stopCommit(family, tree, folder);
    }
}

void replaceFile(const Family& family, const std::string& folder, const std::string& name,
                 const std::string& stage, const std::string& tree) {
    const std::string path = folder + "/" + name;
    if (!makeFolders(tree + "/" + folder) ||
        !moveReplacing(stage + "/" + path, tree + "/" + path)) {
        stopCommit(family, tree, path);
    }
}

}  // namespace

std::string chooseTree(const InstallOptions& options) {
    std::string tree = options.namedTree;
    if (options.tree == TreeChoice::home) tree = treeOfVariable(kHomeTreeVariable);
    if (options.tree == TreeChoice::system) tree = treeOfVariable(kLocalTreeVariable);
    std::string absolute = makeFolders(tree) ? absolutePath(tree) : std::string();
    if (absolute.empty()) stopRun(tree + ": can't create the tree folder");
    return absolute;
}

bool stageFamily(const Family& family, const std::vector<FileCopy>& copies,
                 const std::string& stage, const std::string& tree) {
    for (const FileCopy& copy : copies) {
        stopIfInterrupted();
        const std::string folder = stage + "/" + copy.folder;
        if (!makeFolders(folder) || !copyFile(copy.source, folder + "/" + copy.name)) return false;
    }
    const std::string treeMap = cjkMapFolder(tree) + "/" + kCjkMapName;
    std::vector<std::string> treeLines;
    if (regularFileSize(treeMap) >= 0 && !readLines(treeMap, treeLines)) return false;
    const std::string folder = cjkMapFolder(stage);
    if (!makeFolders(folder) ||
        !writeLines(folder + "/" + kCjkMapName,
                    mergedCjkMap(treeLines, family.name, family.subfonts, family.cjkMapLines))) {
        return false;
    }
    for (const FamilyRegistration& registration : family.registrations) {
        const RegistrationFile& file = kRegistrationFiles[registration.file];
        const std::string staged = stage + "/" + file.inTree;
        if (!makeFolders(staged) || !writeLines(staged + "/" + file.name, registration.treeLines)) {
            return false;
        }
    }
    return true;
}

void commitFamily(const Family& family, const std::vector<FileCopy>& copies,
                  const std::string& stage, const std::string& replaced, const std::string& tree) {
    for (const SubfontFolder* folder : kSubfontFolders) {
        replaceFolder(family, familyFolder(folder->inTree, family.name), stage, replaced, tree);
    }
    for (const FileCopy& copy : copies) {
        if (!copy.withFolder) replaceFile(family, copy.folder, copy.name, stage, tree);
    }
    replaceFile(family, kCjkMapInTree, kCjkMapName, stage, tree);
    for (const FamilyRegistration& registration : family.registrations) {
        const RegistrationFile& file = kRegistrationFiles[registration.file];
        replaceFile(family, file.inTree, file.name, stage, tree);
    }
    removeTree(stage);
    removeTree(replaced);
}

std::string treeRegistration(const std::string& tree, std::size_t file) {
    const std::string path =
        tree + "/" + kRegistrationFiles[file].inTree + "/" + kRegistrationFiles[file].name;
    return regularFileSize(path) >= 0 ? path : std::string();
}

std::string otherFamilysFontDefinition(const Family& family, const std::string& tree,
                                       std::string& other) {
    for (const FontDefinition& definition : family.fontDefinitions) {
        const std::string path =
            tree + "/" + kFontDefinitionFolders[definition.folder].path + "/" + definition.name;
        std::string text;
        if (regularFileSize(path) < 0 || !readText(path, text)) continue;
        other = familyOfFontDefinition(text);
        if (!other.empty() && other != family.name) return path;
    }
    other.clear();
    return std::string();
}

std::string installedFont(const std::string& tree, const std::string& family) {
    const std::vector<std::string> fonts =
        fontsNamedByMap(tree + "/" + kPdftexMapsInTree + "/" + family + kMapExtension);
    return fonts.empty() ? std::string() : fonts.front();
}

bool removeFontOfNoFamily(const std::string& tree, const std::string& font) {
    const std::string path = tree + "/" + kTrueTypeInTree + "/" + font;
    if (font.empty() || regularFileSize(path) < 0) return false;
    const std::vector<std::string> named = fontsNamedByMaps(tree + "/" + kPdftexMapsInTree);
    if (std::find(named.begin(), named.end(), font) != named.end()) return false;
    if (!removeFile(path)) {
        say(path + ": can't remove it, though no family of the tree names it now");
        return false;
    }
    return true;
}
