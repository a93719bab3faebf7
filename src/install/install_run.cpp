#include "install/install_run.h"

#include <algorithm>

#include "install/bundle.h"
#include "install/family_files.h"
#include "install/messages.h"
#include "install/options.h"
#include "install/registrations.h"
#include "install/tex_tools.h"
#include "install/tex_tree.h"
#include "install/text_files.h"
#include "install/tree_layout.h"
#include "platform/console.h"
#include "platform/file_tree.h"
#include "platform/filesystem.h"
#include "platform/interrupt.h"
#include "platform/shell.h"

namespace {

// The run's temporary folders, removed however the run ends: the work
// folder outside the tree, where the checks run, and the staging folder
// inside it, on its file system, so that moving a family into place is a
// rename.
struct TemporaryFolders {
    std::string work;
    std::string stage;

    TemporaryFolders() = default;
    TemporaryFolders(const TemporaryFolders&) = delete;
    TemporaryFolders& operator=(const TemporaryFolders&) = delete;
    ~TemporaryFolders() {
        if (!stage.empty()) removeTree(stage);
        if (work.empty()) return;
        // Windows removes no folder that is a process's current one; the
        // checks ran in the work folder.
        changeCurrentFolder(work + "/..");
        removeTree(work);
    }
};

// What the families of the run came to.
struct Outcome {
    std::vector<Family> installed;
    std::vector<std::string> fontNames;  // of every family map with subfont lines
    bool failed = false;
};

void makeTemporaryFolders(const InstallOptions& options, const std::string& tree,
                          TemporaryFolders& folders) {
    folders.work = makeUniqueFolder("", "hzplanes-install.");
    if (folders.work.empty()) stopRun("can't make a temporary folder");
    folders.stage = makeUniqueFolder(tree, ".hzplanes-install.");
    if (folders.stage.empty()) {
        const char* hint = options.tree == TreeChoice::system
                               ? "--system needs the rights of the tree's owner"
                               : "check its permissions";
        stopRun(tree + ": can't write into it (" + hint + ")");
    }
}

void reportMissing(const Family& family, const std::vector<std::string>& missing) {
    constexpr std::size_t kShown = 3;
    std::string shown;
    for (std::size_t i = 0; i < missing.size() && i < kShown; ++i) {
        shown += (i > 0 ? "; " : "") + missing[i];
    }
    if (missing.size() > kShown)
        shown += "; and " + std::to_string(missing.size() - kShown) + " more";
    say(family.name + ": not installed, nothing of it copied; missing: " + shown);
}

// What TeX finds of the file, asked from the work folder: the run's
// folder holds registrations and fonts of the same names, which kpsewhich
// would find there first. Back into the run's folder afterwards, whose
// files the family's steps read.
std::string foundFromWork(const TemporaryFolders& folders, const std::string& runFolder,
                          const std::string& progname, const std::string& file) {
    if (!changeCurrentFolder(folders.work)) stopRun(folders.work + ": can't change into it");
    const std::string found = texFinds(progname, file);
    if (!changeCurrentFolder(runFolder)) stopRun(runFolder + ": can't change back into it");
    return found;
}

// The font is not copied when TeX finds that very file already: a second
// copy of 5 to 19 MB would only be found instead of it.
void placeFont(Family& family, const TemporaryFolders& folders, const std::string& runFolder) {
    const std::string found = foundFromWork(folders, runFolder, "pdftex", family.fontName);
    if (!found.empty() && isSameFile(found, family.fontFile)) family.fontFoundByTex = found;
}

// Each registration of the run merged into the tree's copy, which starts
// from the one TeX finds now (TeX Live's cid-x.map holds lines of its
// own). The tree's own copy comes first: kpathsea reads TEXMFLOCAL through
// ls-R, which is made anew only after every family is in. A registration
// with no line of the family, where the copy has none to take back, is
// left as it is. False, after saying so, when a copy can't be read.
bool mergeRegistrations(Family& family, const std::string& tree, const TemporaryFolders& folders,
                        const std::string& runFolder) {
    const std::vector<std::string> names = registeredNames(family.name, family.slantedFamilies);
    std::vector<FamilyRegistration> merged;
    for (FamilyRegistration& registration : family.registrations) {
        const RegistrationFile& file = kRegistrationFiles[registration.file];
        std::string base = treeRegistration(tree, registration.file);
        if (base.empty()) base = foundFromWork(folders, runFolder, file.progname, file.name);
        std::vector<std::string> baseLines;
        if (!base.empty() && !readLines(base, baseLines)) {
            say(family.name + ": not installed, nothing of it copied: can't read " + base);
            return false;
        }
        if (registration.lines.empty() && !registersAny(baseLines, names)) continue;
        registration.treeLines = mergedRegistration(baseLines, names, registration.lines);
        merged.push_back(registration);
    }
    family.registrations = merged;
    return true;
}

// A font definition file is named by the face key alone: the tree's may
// be another family's (another name prefix), whose documents would get
// this one's fonts.
bool replacesOtherFamily(const Family& family, const InstallOptions& options,
                         const std::string& tree) {
    std::string other;
    const std::string path = otherFamilysFontDefinition(family, tree, other);
    if (path.empty() || options.replace) return false;
    say(family.name + ": not installed, nothing of it copied: " + path +
        " is the font definition file of " + other + ", which this one would replace (--replace " +
        "replaces it)");
    return true;
}

// Finds every file of the family and decides what its install takes from
// where and what it replaces in the tree, before anything is copied. False,
// after saying why, when the family is not to be installed.
bool prepareFamily(Family& family, const InstallOptions& options, const std::string& tree,
                   const std::string& runFolder, const TemporaryFolders& folders,
                   Outcome& outcome) {
    if (!readFamilyMap(family)) return false;
    outcome.fontNames.push_back(family.fontName);
    const std::vector<std::string> missing = gatherFamily(family, options.fonts, tree);
    if (!missing.empty()) {
        reportMissing(family, missing);
        return false;
    }
    if (replacesOtherFamily(family, options, tree)) return false;
    placeFont(family, folders, runFolder);
    if (!mergeRegistrations(family, tree, folders, runFolder)) return false;
    // Read before the family's map is replaced: the font it may leave unused.
    family.oldFontName = installedFont(tree, family.name);
    return true;
}

// Verifies the family whole, then stages and commits it.
void installFamily(const std::string& name, const InstallOptions& options, const std::string& tree,
                   const std::string& runFolder, const TemporaryFolders& folders,
                   Outcome& outcome) {
    Family family;
    family.name = name;
    if (!prepareFamily(family, options, tree, runFolder, folders, outcome)) {
        outcome.failed = true;
        return;
    }
    const std::vector<FileCopy> copies = familyCopies(family);
    const std::string stage = folders.stage + "/" + name;
    if (!stageFamily(family, copies, stage, tree)) {
        removeTree(stage);
        say(name + ": copying into " + folders.stage +
            " failed; not installed, nothing of it copied");
        outcome.failed = true;
        return;
    }
    commitFamily(family, copies, stage, folders.stage + "/replaced-" + name, tree);
    if (removeFontOfNoFamily(tree, family.oldFontName)) {
        tell(name + ": " + family.oldFontName + ", the font it had before, removed from " + tree +
             "/" + kTrueTypeInTree + ": no family there names it now");
    }
    outcome.installed.push_back(family);
}

// A font given that no family names is a misspelt or renamed one.
void sayUnusedFonts(const InstallOptions& options, const Outcome& outcome) {
    for (const std::string& font : options.fonts) {
        const std::string base = fontFileBaseName(font);
        if (std::find(outcome.fontNames.begin(), outcome.fontNames.end(), base) ==
            outcome.fontNames.end()) {
            say("--font " + font + ": no family map here names " + base + "; not used");
        }
    }
}

// Asks kpsewhich for the family and gives its line of the report.
bool reportFamily(const Family& family, const std::string& tree) {
    const std::string count = std::to_string(family.uprights.size());
    if (!isUnicodeFamily(family) && !fillsCodeSpace(family)) {
        say(family.name + ": only " + count +
            " subfonts, not a whole code space (was the run ended early?)");
    }
    bool found = true;
    for (const Lookup& lookup : familyLookups(family)) found &= checkLookup(lookup, tree);
    if (!found) {
        say(family.name + ": installed in " + tree +
            ", but TeX does not find all of it (see above)");
        return false;
    }
    const std::string font = family.fontFoundByTex.empty()
                                 ? std::string()
                                 : "; " + family.fontName + ": found by TeX at " +
                                       family.fontFoundByTex + ", not copied";
    tell(family.name + ": " + count + " subfonts in " + tree + " (" + fontDefinitionsShown(family) +
         family.name + ".map for pdfTeX and dvipdfmx, cjk.map for dvips" +
         registrationsShown(family) + ")" + font);
    return true;
}

// Whether a family's lines went into the tree's cid-x.map.
bool registersCidFonts(const std::vector<Family>& families) {
    for (const Family& family : families) {
        for (const FamilyRegistration& registration : family.registrations) {
            if (kRegistrationFiles[registration.file].name == std::string(kCidMapName) &&
                !registration.lines.empty()) {
                return true;
            }
        }
    }
    return false;
}

// The report's last line: how the documents reach the fonts now. After
// updmap, a map named with '+' would lose to the lines updmap's maps
// loaded already; '=' replaces them.
void tellNextStep(const InstallOptions& options, const std::vector<Family>& found) {
    if (options.updmap) {
        tell(
            "Next: pdflatex, latex + dvipdfmx and latex + dvips find the fonts now, with no map "
            "option");
        return;
    }
    const std::string familyMap = found.size() == 1 ? found[0].name + kMapExtension : "FAMILY.map";
    const std::string rerun =
        options.tree == TreeChoice::named ? "" : "run again with --updmap, or ";
    const std::string cidRoute =
        std::string(" (dvipdfmx -f ") + kCidMapName + " for the CID fonts)";
    tell("Next: " + rerun + "name the maps: \\pdfmapfile{=" + kCjkMapName +
         "} in the document, dvips -u +" + kCjkMapName + ", dvipdfmx -f " + familyMap +
         (registersCidFonts(found) ? cidRoute : ""));
}

int install(const InstallOptions& options, TemporaryFolders& folders) {
    const std::vector<std::string> families = familiesOfRun();
    if (families.empty()) {
        stopRun(std::string(kPdftexMapsInRun) + ": no family map (FAMILY.map) here; run " +
                programName() + " in the working folder of a hzplanes run");
    }
    if (!kpsewhichOnPath()) stopRun("kpsewhich: not found on PATH (is TeX installed?)");
    const std::string tree = chooseTree(options);
    // kpsewhich must look into the tree given, which it only does as TEXMFHOME.
    if (options.tree == TreeChoice::named) setToolEnvironment(kHomeTreeVariable, tree);
    makeTemporaryFolders(options, tree, folders);

    const std::string runFolder = absolutePath(".");
    if (runFolder.empty()) stopRun("the current folder: can't tell its path");
    Outcome outcome;
    for (const std::string& family : families) {
        stopIfInterrupted();
        installFamily(family, options, tree, runFolder, folders, outcome);
    }
    removeTree(folders.stage);
    folders.stage.clear();
    sayUnusedFonts(options, outcome);
    // Every family failed, and said why; there is nothing for TeX to find.
    if (outcome.installed.empty()) return kStatusFailed;

    if (!changeCurrentFolder(folders.work)) stopRun(folders.work + ": can't change into it");
    const TexSystem system = texSystemOnPath();
    const bool systemTree = options.tree == TreeChoice::system;
    refreshFileNames(system, tree, systemTree);
    std::vector<Family> found;
    for (const Family& family : outcome.installed) {
        if (reportFamily(family, tree)) {
            found.push_back(family);
        } else {
            outcome.failed = true;
        }
    }
    if (options.updmap) registerCjkMap(system, systemTree);
    if (!found.empty()) tellNextStep(options, found);
    return outcome.failed ? kStatusFailed : kStatusDone;
}

}  // namespace

int runInstall(const std::vector<std::string>& arguments) {
    watchForInterrupt();
    TemporaryFolders folders;
    try {
        const InstallOptions options = parseOptions(arguments);
        if (options.help) {
            writeToStandardOutput(usageText());
            return kStatusDone;
        }
        if (!options.bundleFolder.empty()) {
            return makeBundle(options.bundleFolder, options.bundleRecorder);
        }
        return install(options, folders);
    } catch (const RunStopped& stop) {
        return stop.status;
    }
}
