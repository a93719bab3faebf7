#include "install/install_run.h"

#include <algorithm>

#include "install/family_files.h"
#include "install/messages.h"
#include "install/options.h"
#include "install/tex_tools.h"
#include "install/tex_tree.h"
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

// Verifies the family whole, then stages and commits it.
void installFamily(const std::string& name, const InstallOptions& options, const std::string& tree,
                   const TemporaryFolders& folders, Outcome& outcome) {
    Family family;
    family.name = name;
    if (!readFamilyMap(family)) {
        outcome.failed = true;
        return;
    }
    outcome.fontNames.push_back(family.fontName);
    const std::vector<std::string> missing = gatherFamily(family, options.fonts, tree);
    if (!missing.empty()) {
        reportMissing(family, missing);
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
    tell(family.name + ": " + count + " subfonts in " + tree + " (" + fontDefinitionsShown(family) +
         family.name + ".map for pdfTeX and dvipdfmx, cjk.map for dvips)");
    return true;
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

    Outcome outcome;
    for (const std::string& family : families) {
        stopIfInterrupted();
        installFamily(family, options, tree, folders, outcome);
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
    for (const Family& family : outcome.installed) {
        if (!reportFamily(family, tree)) outcome.failed = true;
    }
    if (options.updmap) registerCjkMap(system, systemTree);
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
        return install(options, folders);
    } catch (const RunStopped& stop) {
        return stop.status;
    }
}
