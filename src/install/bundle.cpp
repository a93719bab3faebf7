#include "install/bundle.h"

#include <map>
#include <set>
#include <vector>

#include "common/run_layout.h"
#include "install/dvi_codes.h"
#include "install/messages.h"
#include "install/recorder.h"
#include "install/tex_tools.h"
#include "install/text_files.h"
#include "install/tree_layout.h"
#include "install/type1_cut.h"
#include "platform/file_tree.h"
#include "platform/filesystem.h"

namespace {

// The map of the bundle's subfonts: a name no map of an installation has,
// so that loading it replaces nothing but the lines of those subfonts.
const char* const kBundleMap = "hzplanes-bundle.map";
// dvips reads the psfonts.map of the document's folder before any other.
const char* const kDvipsMap = "psfonts.map";

// A family installed in a tree, and what of it the recorded run read.
struct BundleFamily {
    std::string name;
    std::string tree;
    std::map<std::string, std::string> ownFiles;  // file name: its path in the tree
    std::map<std::string, std::string> mapLines;  // subfont: its line of the tree's cjk.map
    std::vector<std::string> definitionsRead;     // .fd and .fdx
    std::vector<std::string> metricsRead;
};

struct BundleFile {
    std::string name;
    std::string bytes;
};

// What goes into the folder, and the sizes the summary gives.
struct Bundle {
    std::vector<BundleFile> files;
    long long wholeFonts = 0;
    long long cutFonts = 0;
    bool cut = false;
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string withoutEnding(const std::string& text, const std::string& end) {
    return endsWith(text, end) ? text.substr(0, text.size() - end.size()) : text;
}

// ROOT/fonts/tfm/chinese/FAMILY/NAME.tfm of a tree that holds the
// family's pdfTeX map: a subfont of a family hzplanes-install put there.
bool familyOfMetrics(const std::string& path, std::string& family, std::string& tree) {
    const std::string folder = std::string("/") + kTexMetrics.inTree + "/";
    const std::size_t at = path.rfind(folder);
    if (at == std::string::npos || !endsWith(path, kTexMetrics.extension)) return false;
    const std::string rest = path.substr(at + folder.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos) return false;
    family = rest.substr(0, slash);
    tree = path.substr(0, at);
    return regularFileSize(tree + "/" + kPdftexMapsInTree + "/" + family + kMapExtension) > 0;
}

// The font definition files of the tree that declare the family's shapes,
// and the .fdx beside each.
void addOwnDefinitions(BundleFamily& family) {
    const std::string naming = "CJK * " + family.name + "}";
    for (const FontDefinitionFolder& definitions : kFontDefinitionFolders) {
        const std::string folder = family.tree + "/" + definitions.path;
        std::vector<FolderEntry> entries;
        if (!listFolder(folder, entries)) continue;
        for (const FolderEntry& entry : entries) {
            std::string text;
            if (!endsWith(entry.name, kFontDefinitionExtension) ||
                !readText(folder + "/" + entry.name, text) ||
                text.find(naming) == std::string::npos) {
                continue;
            }
            family.ownFiles[entry.name] = folder + "/" + entry.name;
            const std::string extended =
                withoutEnding(entry.name, kFontDefinitionExtension) + kExtendedDefinitionExtension;
            family.ownFiles[extended] = folder + "/" + extended;
        }
    }
}

void addOwnMetricsAndLines(BundleFamily& family) {
    const std::string folder = family.tree + "/" + familyFolder(kTexMetrics.inTree, family.name);
    std::vector<FolderEntry> entries;
    listFolder(folder, entries);
    for (const FolderEntry& entry : entries) {
        if (endsWith(entry.name, kTexMetrics.extension)) {
            family.ownFiles[entry.name] = folder + "/" + entry.name;
        }
    }
    std::vector<std::string> lines;
    readLines(family.tree + "/" + kCjkMapInTree + "/" + kCjkMapName, lines);
    for (const std::string& line : lines) {
        const std::vector<std::string> words = lineWords(line);
        const std::string metrics = words.empty() ? "" : words[0] + kTexMetrics.extension;
        if (family.ownFiles.count(metrics)) family.mapLines[words[0]] = line;
    }
}

std::map<std::string, BundleFamily> familiesRead(const RecorderInputs& inputs) {
    std::map<std::string, BundleFamily> families;
    for (const std::string& file : inputs.files) {
        std::string name;
        std::string tree;
        if (!familyOfMetrics(file, name, tree) || families.count(name)) continue;
        BundleFamily& family = families[name];
        family.name = name;
        family.tree = tree;
        addOwnDefinitions(family);
        addOwnMetricsAndLines(family);
    }
    return families;
}

// Every file the run read under the name of a family's own file must be
// that file: zhmetrics, for one, has c70kai.fd and unikai*.tfm too, and a
// bundle without the file the run took would typeset something else.
[[noreturn]] void refuseOther(const std::string& file, const std::string& family,
                              const std::string& own) {
    stopRun(file + ": the recorded run read this, not " + family + "'s own " + own +
            ": the bundle would not typeset as that run did (put the family's tree first, or "
            "remove the other file's package)");
}

// A font definition file that declares a family's shapes but is not the
// family's own: another package's of the same name, where the tree has none.
void refuseForeignDefinition(const std::string& file,
                             const std::map<std::string, BundleFamily>& families) {
    std::string text;
    if (!endsWith(file, kFontDefinitionExtension) || !readText(file, text)) return;
    for (const auto& [name, family] : families) {
        if (text.find("CJK * " + name + "}") == std::string::npos) continue;
        const std::string own = std::string(kFontDefinitionFolders[0].path) + " or " +
                                kFontDefinitionFolders[1].path;
        refuseOther(file, name, "font definition file in " + family.tree + "/" + own);
    }
}

// The metrics and definitions of fonts: a run again would read another
// file in the place of one gone.
void refuseGone(const RecorderInputs& inputs) {
    for (const std::string& file : inputs.files) {
        const bool fontFile = endsWith(file, kTexMetrics.extension) ||
                              endsWith(file, kFontDefinitionExtension) ||
                              endsWith(file, kExtendedDefinitionExtension);
        if (fontFile && regularFileSize(file) < 0) {
            stopRun(file + ": read by the recorded run, gone since: typeset the document again "
                           "with -recorder");
        }
    }
}

void sortInputs(const RecorderInputs& inputs, std::map<std::string, BundleFamily>& families,
                std::vector<std::string>& otherMetrics) {
    for (const std::string& file : inputs.files) {
        const std::string name = lastPathPart(file);
        bool own = false;
        for (auto& [familyName, family] : families) {
            const auto found = family.ownFiles.find(name);
            if (found == family.ownFiles.end()) continue;
            if (!isSameFile(file, found->second)) refuseOther(file, familyName, found->second);
            (endsWith(name, kTexMetrics.extension) ? family.metricsRead : family.definitionsRead)
                .push_back(file);
            own = true;
        }
        if (!own) refuseForeignDefinition(file, families);
        if (!own && endsWith(name, kTexMetrics.extension)) otherMetrics.push_back(name);
    }
}

std::string fontOfLine(const std::string& line) {
    const std::vector<std::string> words = lineWords(line);
    std::string font = words.back();
    return font.erase(0, font.find_first_not_of('<'));
}

// The .fd loads the bundle's map when pdfTeX writes PDF: it is read when
// the family is first used, before any of its glyphs goes out, and "="
// puts the bundle's lines in the place of any of the same names.
std::string withMapLoaded(std::string text) {
    const std::string load = std::string(
                                 "% The map of the bundle's subfonts, for pdfTeX.\n"
                                 "\\ifx\\pdfoutput\\undefined\\else\\ifnum\\pdfoutput>0 "
                                 "\\pdfmapfile{=") +
                             kBundleMap + "}\\fi\\fi\n\n";
    const std::size_t end = text.rfind("\\endinput");
    return end == std::string::npos ? text + "\n" + load : text.insert(end, load);
}

std::string fileBytes(const std::string& path) {
    std::string bytes;
    if (!readBytes(path, bytes)) stopRun(path + ": can't read it");
    return bytes;
}

// Every code the DVI file sets in each of its fonts; none read without it.
bool dviCodes(const std::string& recorderFile, std::map<std::string, std::set<int>>& codes) {
    const std::string dvi = withoutEnding(recorderFile, ".fls") + ".dvi";
    if (!endsWith(recorderFile, ".fls") || regularFileSize(dvi) < 0) return false;
    std::string problem;
    if (!readDviCodes(fileBytes(dvi), codes, problem)) stopRun(dvi + ": " + problem);
    return true;
}

// The upright Type 1 subfonts, each cut to the codes that it and the
// slanted subfonts drawn from it set, where the DVI tells them.
void addFonts(const BundleFamily& family, const std::map<std::string, std::set<int>>* codes,
              Bundle& bundle) {
    std::map<std::string, std::set<int>> kept;
    for (const std::string& metrics : family.metricsRead) {
        const std::string subfont = withoutEnding(lastPathPart(metrics), kTexMetrics.extension);
        const std::string font = fontOfLine(family.mapLines.at(subfont));
        std::set<int>& fontCodes = kept[font];
        if (!codes) continue;
        const auto used = codes->find(subfont);
        if (used != codes->end()) fontCodes.insert(used->second.begin(), used->second.end());
    }
    for (const auto& [font, fontCodes] : kept) {
        const std::string path =
            family.tree + "/" + familyFolder(kType1Fonts.inTree, family.name) + "/" + font;
        if (regularFileSize(path) < 0) stopRun(path + ": missing from the family's tree");
        std::string bytes = fileBytes(path);
        bundle.wholeFonts += static_cast<long long>(bytes.size());
        if (codes) {
            std::string cut;
            std::string problem;
            if (!cutType1Font(bytes, fontCodes, cut, problem)) stopRun(path + ": " + problem);
            bytes = cut;
        }
        bundle.cutFonts += static_cast<long long>(bytes.size());
        bundle.files.push_back({font, bytes});
    }
}

std::vector<std::string> addFamily(const BundleFamily& family,
                                   const std::map<std::string, std::set<int>>* codes,
                                   Bundle& bundle) {
    std::vector<std::string> lines;
    for (const std::string& metrics : family.metricsRead) {
        const std::string subfont = withoutEnding(lastPathPart(metrics), kTexMetrics.extension);
        const auto line = family.mapLines.find(subfont);
        if (line == family.mapLines.end()) {
            stopRun(subfont + ": no line of it in " + family.tree + "/" + kCjkMapInTree + "/" +
                    kCjkMapName + ": install the family again");
        }
        lines.push_back(line->second);
        bundle.files.push_back({lastPathPart(metrics), fileBytes(metrics)});
    }
    for (const std::string& definition : family.definitionsRead) {
        std::string bytes = fileBytes(definition);
        if (endsWith(definition, kFontDefinitionExtension)) bytes = withMapLoaded(bytes);
        bundle.files.push_back({lastPathPart(definition), bytes});
    }
    addFonts(family, codes, bundle);
    return lines;
}

// The fonts that LaTeX's format holds ready, whose TFMs no run reads and
// no recorder file names (preload.ltx).
const char* const kPreloadedFonts[] = {"cmr5",  "cmr7",   "cmr10",   "cmmi5",    "cmmi7",
                                       "cmmi10", "cmsy5", "cmsy7",   "cmsy10",   "cmex10",
                                       "line10", "linew10", "lcircle10", "lcirclew10"};

// The fonts dvips will meet besides the bundle's: the other TFMs the run
// read, those of the format, and every font of the DVI where there is one.
std::set<std::string> otherFonts(const std::vector<std::string>& otherMetrics,
                                 const std::map<std::string, std::set<int>>& dviFonts) {
    std::set<std::string> fonts(std::begin(kPreloadedFonts), std::end(kPreloadedFonts));
    for (const std::string& metrics : otherMetrics) {
        fonts.insert(withoutEnding(metrics, kTexMetrics.extension));
    }
    for (const auto& [font, codes] : dviFonts) fonts.insert(font);
    return fonts;
}

// The installation's dvips map lines of the other fonts, as dvips finds
// them: asked from a folder of no psfonts.map, since the document's may
// hold an earlier bundle's.
std::vector<std::string> otherFontLines(const std::set<std::string>& others,
                                        const std::set<std::string>& bundled) {
    const std::string here = absolutePath(".");
    const std::string scratch = makeUniqueFolder("", "hzplanes-install.");
    if (scratch.empty() || !changeCurrentFolder(scratch)) stopRun("can't make a temporary folder");
    const std::string installed = texFinds("dvips", kDvipsMap);
    changeCurrentFolder(here);
    removeTree(scratch);
    std::vector<std::string> all;
    if (!installed.empty()) readLines(installed, all);
    std::vector<std::string> lines;
    for (const std::string& line : all) {
        const std::vector<std::string> words = lineWords(line);
        if (!words.empty() && others.count(words[0]) && !bundled.count(words[0])) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Every file into a staging folder first, then each into the folder: a
// refusal or a failed write leaves nothing of the bundle behind.
void writeBundle(const std::string& folder, const Bundle& bundle) {
    if (!makeFolders(folder)) stopRun(folder + ": can't make it");
    const std::string stage = makeUniqueFolder(folder, ".hzplanes-bundle.");
    if (stage.empty()) stopRun(folder + ": can't write into it");
    for (const BundleFile& file : bundle.files) {
        if (!writeBytes(stage + "/" + file.name, file.bytes)) {
            removeTree(stage);
            stopRun(stage + "/" + file.name + ": can't write it");
        }
    }
    for (const BundleFile& file : bundle.files) {
        if (!moveReplacing(stage + "/" + file.name, folder + "/" + file.name)) {
            removeTree(stage);
            stopRun(folder + "/" + file.name + ": can't put it there");
        }
    }
    removeTree(stage);
}

std::string kilobytes(long long bytes) { return std::to_string((bytes + 500) / 1000) + " KB"; }

void summarize(const std::string& folder, const std::string& recorderFile,
               const std::map<std::string, BundleFamily>& families, const Bundle& bundle) {
    for (const auto& [name, family] : families) {
        tell(name + ": " + std::to_string(family.metricsRead.size()) + " TFMs read, from " +
             family.tree);
    }
    long long total = 0;
    for (const BundleFile& file : bundle.files) total += static_cast<long long>(file.bytes.size());
    tell(folder + ": " + std::to_string(bundle.files.size()) + " files, " + kilobytes(total) +
         "; the Type 1 subfonts " + kilobytes(bundle.wholeFonts) + " whole" +
         (bundle.cut ? ", " + kilobytes(bundle.cutFonts) + " cut to the glyphs the DVI sets" : ""));
    if (bundle.cut) {
        tell("Next: copy the files of " + folder +
             " beside the document; an edit that adds characters needs a new bundle");
    } else {
        tell("Next: copy the files of " + folder + " beside the document; to cut the subfonts "
             "to the glyphs it uses, run latex -recorder on it where " + recorderFile +
             " is, so that its .dvi lies beside, and --bundle again");
    }
}

}  // namespace

int makeBundle(const std::string& folder, const std::string& recorderFile) {
    std::string text;
    if (!readText(recorderFile, text)) stopRun(recorderFile + ": can't read it");
    RecorderInputs inputs;
    std::string problem;
    if (!readRecorderText(text, inputs, problem)) stopRun(recorderFile + ": " + problem);
    refuseGone(inputs);
    std::map<std::string, BundleFamily> families = familiesRead(inputs);
    std::vector<std::string> otherMetrics;
    sortInputs(inputs, families, otherMetrics);
    if (families.empty()) {
        stopRun(recorderFile + ": the run read no subfont of an hzplanes family (a TFM under " +
                kTexMetrics.inTree + "/FAMILY of a tree with the family's pdfTeX map)");
    }
    std::map<std::string, std::set<int>> codes;
    Bundle bundle;
    bundle.cut = dviCodes(recorderFile, codes);
    std::vector<std::string> lines;
    std::set<std::string> bundled;
    for (const auto& [name, family] : families) {
        for (const std::string& line : addFamily(family, bundle.cut ? &codes : nullptr, bundle)) {
            lines.push_back(line);
            bundled.insert(lineWords(line)[0]);
        }
    }
    bundle.files.push_back({kBundleMap, joinedLines(lines)});
    std::vector<std::string> dvipsLines = lines;
    for (const std::string& line : otherFontLines(otherFonts(otherMetrics, codes), bundled)) {
        dvipsLines.push_back(line);
    }
    bundle.files.push_back({kDvipsMap, joinedLines(dvipsLines)});
    writeBundle(folder, bundle);
    summarize(folder, recorderFile, families, bundle);
    return kStatusDone;
}
