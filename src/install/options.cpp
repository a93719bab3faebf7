#include "install/options.h"

#include "install/messages.h"
#include "install/tree_layout.h"
#include "platform/console.h"
#include "platform/file_tree.h"
#include "platform/filesystem.h"

InstallOptions parseOptions(const std::vector<std::string>& arguments) {
    InstallOptions options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            options.help = true;
            return options;
        } else if (option == "--system") {
            options.tree = TreeChoice::system;
        } else if (option == "--updmap") {
            options.updmap = true;
        } else if (option == "--replace") {
            options.replace = true;
        } else if (option == "--bundle") {
            if (i + 2 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 2].empty()) {
                stopForUsage("--bundle: needs a folder and a recorder file (PAPER.fls)");
            }
            options.bundleFolder = arguments[++i];
            options.bundleRecorder = arguments[++i];
        } else if (option == "--tree" || option == "--font") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                stopForUsage(option + ": needs a value");
            }
            const std::string& value = arguments[++i];
            if (option == "--tree") {
                options.tree = TreeChoice::named;
                options.namedTree = value;
            } else if (regularFileSize(value) < 0) {
                stopRun(value + ": no such file");
            } else {
                options.fonts.push_back(value);
            }
        } else {
            stopForUsage(option + ": unknown option");
        }
    }
    const bool installs = options.tree != TreeChoice::home || options.updmap || options.replace ||
                          !options.fonts.empty();
    if (!options.bundleFolder.empty() && installs) {
        stopForUsage("--bundle: installs nothing, so takes no other option");
    }
    if (options.tree == TreeChoice::named && options.updmap) {
        stopForUsage("--updmap: only for TEXMFHOME or --system, not with --tree");
    }
    return options;
}

std::string usageText() {
    const std::string me = programName();
    return "usage: " + me +
           " [--system | --tree DIR] [--font FILE]... [--updmap] [--replace]\n"
           "       " + me + " --bundle DIR PAPER.fls\n"
           "\n"
           "Run it in the working folder of one or more hzplanes runs. It installs every\n"
           "family found there (every " +
           kPdftexMapsInRun +
           "/FAMILY.map) into a TeX tree:\n"
           "\n"
           "  (default)     your own tree, TEXMFHOME\n"
           "  --system      the tree of every user, TEXMFLOCAL; then runs mktexlsr\n"
           "                (with MiKTeX: initexmf, to refresh its file name database)\n"
           "  --tree DIR    the tree DIR\n"
           "  --font FILE   the TrueType file that the pdfTeX map names, when it is\n"
           "                neither here nor under " +
           systemFontFolder() +
           " (give it once for each font)\n"
           "  --updmap      also registers cjk.map with updmap-user (updmap-sys with\n"
           "                --system; with MiKTeX: in its updmap.cfg, then initexmf)\n"
           "                and has the maps made anew, so that dvips, pdfTeX and\n"
           "                dvipdfmx read it without being told\n"
           "  --replace     replaces a font definition file of the tree that another\n"
           "                family of the same face key put there (gbkkai's c19kai.fd\n"
           "                by gtkai's); without it, such a family is not installed\n"
           "  --bundle DIR PAPER.fls\n"
           "                installs nothing: puts into the folder DIR what a document needs\n"
           "                of the families on a TeX that has none of them installed: the\n"
           "                files of the families that a run of it read, as TeX's recorder\n"
           "                file PAPER.fls lists them, the Type 1 subfonts cut to the glyphs\n"
           "                PAPER.dvi sets where a recording latex run left it beside, their\n"
           "                map, which the .fd loads for pdfTeX, and a psfonts.map for\n"
           "                dvips; copy DIR's files beside the document\n"
           "  --help        this text\n"
           "\n"
           "The subfonts, their metrics and the CJK package's font definition files go\n"
           "under fonts/ and tex/ as in the folder; the encoding files to\n" +
           familyFolder(kEncodings.inTree, "FAMILY") + "; the pdfTeX map to " + kPdftexMapsInTree +
           "; the\ndvipdfm map to " + kDvipdfmMapsInTree + "; the TrueType font to\n" +
           kTrueTypeInTree +
           ", unless TeX finds that very file where it is. The\nfamily's lines of " + kCjkMapName +
           " replace its old ones in " + kCjkMapInTree + "/" + kCjkMapName + ",\nthose of " +
           kRegistrationFiles[0].name + " and " + kRegistrationFiles[1].name +
           " (when the run has them) in\n" + kRegistrationFiles[0].inTree + "/" +
           kRegistrationFiles[0].name + " and " + kRegistrationFiles[1].inTree + "/" +
           kRegistrationFiles[1].name +
           ",\nwhich start from the copies TeX finds; other lines stay.\n";
}
