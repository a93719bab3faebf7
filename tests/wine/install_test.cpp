// hzplanes-install.exe under Wine, with stand-ins for TeX's tools
// (fake_tool.cpp) that record how they were called: which tools the TeX
// Live way and the MiKTeX way start, with which arguments, in which order,
// and what the run reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "wine_harness.h"

namespace {

namespace fs = std::filesystem;

using Call = std::vector<std::string>;  // the tool, then its arguments

// A config-only run of hzplanes.exe (hzplanes -f -c -gbk simsun.ttf song) in
// the sandbox's working folder, its texts in CR LF as Windows writes them,
// and a small fake of every subfont file the converters would have made.
void makeWindowsRun(const WineSandbox& box, const WineOptions& options = {}) {
    WineRun run = runHzplanes(box, {"-f", "-c", "-gbk", "simsun.ttf", "song"}, options);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::istringstream map(readFile(box.dir + "/pdftex/config/gbksong.map"));
    std::string name;
    std::string encoding;
    std::string rest;
    while (map >> name >> encoding && std::getline(map, rest)) {
        const std::string upright = encoding.substr(1, encoding.size() - 5);
        writeFile(box.dir + "/fonts/tfm/chinese/gbksong/" + name + ".tfm", "tfm " + name + "\n");
        if (name != upright) continue;
        writeFile(box.dir + "/fonts/type1/chinese/gbksong/" + name + ".pfb", "pfb\n");
        writeFile(box.dir + "/fonts/afm/chinese/gbksong/" + name + ".afm", "afm\n");
        writeFile(box.dir + "/dvips/chinese/gbksong/" + name + ".enc", "enc\n");
    }
    fs::remove(box.dir + "/tools.log");
}

std::vector<Call> callsOf(const WineSandbox& box) {
    std::vector<Call> calls;
    for (const ToolCall& call : toolCalls(box)) {
        Call each = {call.tool};
        each.insert(each.end(), call.arguments.begin(), call.arguments.end());
        calls.push_back(each);
    }
    return calls;
}

// What kpsewhich is asked before the family is copied: whether TeX finds
// the font already, and the registrations the tree's copies start from.
std::vector<Call> placeLookups() {
    return {{"kpsewhich", "-progname=pdftex", "simsun.ttf"},
            {"kpsewhich", "-progname=dvipdfmx", "cid-x.map"},
            {"kpsewhich", "-progname=ttf2pk", "ttfonts.map"}};
}

// The checks kpsewhich makes for the family, one file of each kind.
std::vector<Call> lookups() {
    return {{"kpsewhich", "-progname=latex", "c19song.fd"},
            {"kpsewhich", "-progname=latex", "c19song.fdx"},
            {"kpsewhich", "-progname=pdftex", "gbksong.map"},
            {"kpsewhich", "-progname=dvipdfmx", "gbksong.map"},
            {"kpsewhich", "-progname=dvips", "cjk.map"},
            {"kpsewhich", "-progname=dvipdfmx", "cid-x.map"},
            {"kpsewhich", "-progname=ttf2pk", "ttfonts.map"},
            {"kpsewhich", "-progname=pdftex", "gbksong01.enc"},
            {"kpsewhich", "-progname=dvips", "gbksong01.pfb"},
            {"kpsewhich", "-progname=latex", "gbksong01.tfm"},
            {"kpsewhich", "-progname=pdftex", "simsun.ttf"}};
}

// The run leaves neither its staging folder in the tree nor its
// temporary folder behind, where the tools ran after the install.
void expectNoTemporaryFolders(const WineSandbox& box, const std::string& tree) {
    std::string work;
    for (const ToolCall& call : toolCalls(box)) {
        if (work.empty() && call.folder.find("\\hzplanes-install.") != std::string::npos) {
            work = call.folder;
        }
    }
    ASSERT_FALSE(work.empty()) << "no tool ran in the temporary folder";
    EXPECT_FALSE(exists(hostPath(work))) << work;
    for (const auto& entry : fs::directory_iterator(tree)) {
        EXPECT_NE(entry.path().filename().string().rfind(".hzplanes-install", 0), 0u)
            << entry.path();
    }
}

std::string summary(const std::string& tree, const std::string& font = "") {
    return "gbksong: 94 subfonts in " + tree +
           " (c19song.fd, gbksong.map for pdfTeX and dvipdfmx, cjk.map for dvips, "
           "fonts/map/dvipdfmx/chinese/cid-x.map, fonts/map/ttf2pk/chinese/ttfonts.map)" +
           font + "\r\n";
}

bool has(const std::vector<std::string>& options, const std::string& option) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

// The report's last line: the map options, where updmap did not make the
// maps, and the offer to run again with --updmap, where it could.
std::string nextStep(const std::vector<std::string>& options) {
    if (has(options, "--updmap")) {
        return "Next: pdflatex, latex + dvipdfmx and latex + dvips find the fonts now, with no map "
               "option\r\n";
    }
    return std::string("Next: ") + (has(options, "--tree") ? "" : "run again with --updmap, or ") +
           "name the maps: \\pdfmapfile{=cjk.map} in the document, dvips -u +cjk.map, dvipdfmx "
           "-f gbksong.map (dvipdfmx -f cid-x.map for the CID fonts)\r\n";
}

// The trees and configuration folders of a sandbox, with blanks in their
// names, and the stand-in folders on the Windows search path.
struct Places {
    std::string home, local, named, userConfig, commonConfig;
};

Places placesOf(const WineSandbox& box) {
    return {box.root + "/home tree", box.root + "/local tree", box.root + "/named tree",
            box.root + "/user config", box.root + "/common config"};
}

WineOptions texOptions(const WineSandbox& box, const std::vector<std::string>& folders) {
    const Places places = placesOf(box);
    WineOptions options;
    for (const std::string& folder : folders) {
        options.searchPath += (options.searchPath.empty() ? "" : ";") +
                              windowsPath(fakeToolsDirectory() + "/" + folder);
    }
    options.environment = {{"TEXMFHOME", windowsPath(places.home)},
                           {"TEXMFLOCAL", windowsPath(places.local)},
                           {"HZFAKE_LOG", windowsPath(box.dir + "/tools.log")},
                           {"HZFAKE_USERCONFIG", windowsPath(places.userConfig)},
                           {"HZFAKE_COMMONCONFIG", windowsPath(places.commonConfig)}};
    return options;
}

// "TREE" (or another mark) in a call or a message stands for the tree's
// Windows path.
std::string withTree(std::string text, const std::string& tree, const std::string& mark = "TREE") {
    std::size_t at = text.find(mark);
    return at == std::string::npos ? text : text.replace(at, mark.size(), tree);
}

std::vector<Call> withTree(std::vector<Call> calls, const std::string& tree) {
    for (Call& call : calls) {
        for (std::string& word : call) word = withTree(word, tree);
    }
    return calls;
}

TEST(WineInstall, TexLiveAndMiktexEachGetTheirOwnTools) {
    enum class Tree { home, local, named };
    struct Case {
        const char* what;
        std::vector<std::string> folders;  // of stand-ins, in the search path's order
        std::vector<std::string> options;
        Tree tree;
        bool fileNameList;          // the tree has an ls-R
        std::vector<Call> refresh;  // the calls between the copies and the lookups ...
        std::vector<Call> after;    // ... and after them
        std::string registration;   // the report's line on cjk.map; CONFIG: the MiKTeX folder's
        const char* updmapConfig;   // MiKTeX's configuration folder that must list cjk.map
        std::map<std::string, std::string> environment;  // for the stand-ins
    };
    const Call enable = {"updmap-user", "--enable", "Map=cjk.map"};
    const std::vector<Case> cases = {
        {"TeX Live, TEXMFHOME without ls-R: nothing to refresh",
         {"texlive"},
         {},
         Tree::home,
         false,
         {},
         {},
         "",
         nullptr,
         {}},
        {"TeX Live, TEXMFHOME with ls-R: mktexlsr on the tree",
         {"texlive"},
         {},
         Tree::home,
         true,
         {{"mktexlsr", "TREE"}},
         {},
         "",
         nullptr,
         {}},
        {"TeX Live, --updmap: updmap-user",
         {"texlive"},
         {"--updmap"},
         Tree::home,
         false,
         {},
         {enable},
         "cjk.map: registered with updmap-user\r\n",
         nullptr,
         {}},
        {"TeX Live, --updmap, cjk.map listed already: updmap-user once more, to make the maps",
         {"texlive"},
         {"--updmap"},
         Tree::home,
         false,
         {},
         {enable, {"updmap-user"}},
         "cjk.map: listed in updmap's configuration already; the maps made anew with "
         "updmap-user\r\n",
         nullptr,
         {{"HZFAKE_SAY_TOOL", "updmap-user"},
          {"HZFAKE_SAY", "C:/texmf-config/web2c/updmap.cfg unchanged.  Map files not recreated."}}},
        {"TeX Live, --system --updmap: mktexlsr and updmap-sys",
         {"texlive"},
         {"--system", "--updmap"},
         Tree::local,
         false,
         {{"mktexlsr", "TREE"}},
         {{"updmap-sys", "--enable", "Map=cjk.map"}},
         "cjk.map: registered with updmap-sys\r\n",
         nullptr,
         {}},
        {"TeX Live, --tree, an initexmf of no TeX later on the path",
         {"texlive", "stray"},
         {"--tree", "NAMED"},
         Tree::named,
         false,
         {},
         {},
         "",
         nullptr,
         {}},
        {"MiKTeX, TEXMFHOME: its file name database, whatever the tree has",
         {"miktex"},
         {},
         Tree::home,
         false,
         {{"initexmf", "--update-fndb"}},
         {},
         "",
         nullptr,
         {}},
        {"MiKTeX, --updmap: the user's updmap.cfg, then the maps",
         {"miktex"},
         {"--updmap"},
         Tree::home,
         true,
         {{"initexmf", "--update-fndb"}},
         {{"initexmf", "--report"}, {"initexmf", "--mkmaps"}},
         "cjk.map: registered in CONFIG/miktex/config/updmap.cfg, the maps made with initexmf "
         "--mkmaps\r\n",
         "user config",
         {}},
        {"MiKTeX, --system --updmap: all as the administrator",
         {"miktex"},
         {"--system", "--updmap"},
         Tree::local,
         false,
         {{"initexmf", "--admin", "--update-fndb"}},
         {{"initexmf", "--admin", "--report"}, {"initexmf", "--admin", "--mkmaps"}},
         "cjk.map: registered in CONFIG/miktex/config/updmap.cfg, the maps made with initexmf "
         "--admin --mkmaps\r\n",
         "common config",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WineSandbox box = makeWineSandbox();
        makeWindowsRun(box);
        const Places places = placesOf(box);
        const std::string tree = c.tree == Tree::home    ? places.home
                                 : c.tree == Tree::local ? places.local
                                                         : places.named;
        if (c.fileNameList) {
            fs::create_directories(tree);
            writeFile(tree + "/ls-R", "");
        }
        std::vector<std::string> arguments = c.options;
        for (std::string& argument : arguments) {
            if (argument == "NAMED") argument = windowsPath(places.named);
        }
        arguments.insert(arguments.end(), {"--font", "simsun.ttf"});
        WineOptions options = texOptions(box, c.folders);
        options.environment.insert(c.environment.begin(), c.environment.end());
        WineRun run = runHzplanesInstall(box, arguments, options);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        std::vector<Call> expected;
        if (c.tree == Tree::home) expected.push_back({"kpsewhich", "-var-value", "TEXMFHOME"});
        if (c.tree == Tree::local) expected.push_back({"kpsewhich", "-var-value", "TEXMFLOCAL"});
        for (const std::vector<Call>& calls :
             {placeLookups(), withTree(c.refresh, windowsPath(tree)), lookups(), c.after}) {
            expected.insert(expected.end(), calls.begin(), calls.end());
        }
        EXPECT_EQ(callsOf(box), expected) << run.err;
        const std::string config =
            c.updmapConfig == nullptr ? "" : windowsPath(box.root + "/" + c.updmapConfig);
        EXPECT_EQ(run.out, summary(windowsPath(tree)) + withTree(c.registration, config, "CONFIG") +
                               nextStep(c.options));
        if (c.updmapConfig != nullptr) {
            EXPECT_EQ(readFile(box.root + "/" + c.updmapConfig + "/miktex/config/updmap.cfg"),
                      "Map cjk.map\r\n");
        }
        expectNoTemporaryFolders(box, tree);
        EXPECT_FALSE(readFile(tree + "/fonts/map/dvips/chinese/cjk.map").empty());
        EXPECT_EQ(readFile(tree + "/fonts/type1/chinese/gbksong/gbksong94.pfb"), "pfb\n");
        EXPECT_EQ(readFile(tree + "/fonts/truetype/chinese/simsun.ttf"),
                  readFile(box.dir + "/simsun.ttf"));
    }
}

// The registrations go into the tree with the family's lines, in CR LF as
// Windows writes text, after those of the copy TeX found (TEXMFLOCAL's,
// here); the font is not copied where TeX finds that very file, named
// with other slashes and another case of its folder.
TEST(WineInstall, RegistrationsMergedAndAFontThatTexFindsLeftWhereItIs) {
    WineSandbox box = makeWineSandbox();
    makeWindowsRun(box);
    const Places places = placesOf(box);
    const std::string fonts = places.local + "/fonts/truetype/elsewhere";
    fs::create_directories(fonts);
    writeFile(fonts + "/simsun.ttf", "the font TeX finds\n");
    fs::create_directories(places.local + "/fonts/map/dvipdfmx");
    writeFile(places.local + "/fonts/map/dvipdfmx/cid-x.map",
              "% TeX's own\r\nrml H Ryumin-Light\r\n");
    std::string given = windowsPath(fonts + "/simsun.ttf");
    const std::size_t folder = given.find("local tree");
    ASSERT_NE(folder, std::string::npos) << given;
    given.replace(folder, 10, "LOCAL TREE");
    for (char& c : given) c = c == '\\' ? '/' : c;
    WineRun run = runHzplanesInstall(box, {"--font", given}, texOptions(box, {"texlive"}));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string found = windowsPath(places.local) + "/fonts/truetype/elsewhere/simsun.ttf";
    EXPECT_EQ(run.out, summary(windowsPath(places.home),
                               "; simsun.ttf: found by TeX at " + found + ", not copied") +
                           nextStep({}));
    EXPECT_FALSE(fs::exists(places.home + "/fonts/truetype/chinese/simsun.ttf"));
    EXPECT_EQ(readFile(places.home + "/fonts/map/dvipdfmx/chinese/cid-x.map"),
              "% TeX's own\r\nrml H Ryumin-Light\r\n" + readFile(box.dir + "/cid-x.map"));
    EXPECT_EQ(readFile(places.home + "/fonts/map/ttf2pk/chinese/ttfonts.map"),
              readFile(box.dir + "/ttfonts.map"));
}

// The line goes into MiKTeX's updmap.cfg once, after what it held.
TEST(WineInstall, MiktexConfigurationGetsTheMapLineOnce) {
    WineSandbox box = makeWineSandbox();
    makeWindowsRun(box);
    const std::string folder = placesOf(box).userConfig + "/miktex/config";
    fs::create_directories(folder);
    writeFile(folder + "/updmap.cfg", "Map other.map");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        WineRun install = runHzplanesInstall(box, {"--updmap", "--font", "simsun.ttf"},
                                             texOptions(box, {"miktex"}));
        EXPECT_EQ(install.exitStatus, 0) << install.err;
        EXPECT_EQ(readFile(folder + "/updmap.cfg"), "Map other.map\r\nMap cjk.map\r\n");
    }
}

// A tool that fails stops the run, after what it printed on either stream.
TEST(WineInstall, FailingTexToolIsShownAndEndsTheRun) {
    struct Case {
        const char* what;
        const char* folder;
        const char* failing;
        std::string failure;  // after "hzplanes-install: "
    };
    const std::vector<Case> cases = {
        {"mktexlsr", "texlive", "mktexlsr", "mktexlsr TREE: failed"},
        {"initexmf", "miktex", "initexmf", "initexmf --update-fndb: failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WineSandbox box = makeWineSandbox();
        makeWindowsRun(box);
        const std::string tree = placesOf(box).home;
        fs::create_directories(tree);
        writeFile(tree + "/ls-R", "");
        WineOptions options = texOptions(box, {c.folder});
        options.environment["HZFAKE_FAIL"] = c.failing;
        WineRun run = runHzplanesInstall(box, {"--font", "simsun.ttf"}, options);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, std::string(c.failing) + ": done\r\n" + c.failing +
                               ": a note on standard error\r\nhzplanes-install: " +
                               withTree(c.failure, windowsPath(tree)) + "\r\n");
        EXPECT_EQ(run.out, "");
    }
}

// Ctrl+C while a TeX tool runs ends the tool and then the run, with 130
// and without its staging and temporary folders; the family moved into
// place stays. A tool that ends with Ctrl+C's status does the same, also
// before the console handler's thread has run.
TEST(WineInstall, InterruptDuringATexToolEndsTheRunWith130) {
    for (bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "Ctrl+C" : "a tool's Ctrl+C status");
        WineSandbox box = makeWineSandbox();
        makeWindowsRun(box);
        const std::string tree = placesOf(box).home;
        fs::create_directories(tree);
        writeFile(tree + "/ls-R", "");
        WineOptions options = texOptions(box, {"texlive"});
        const std::vector<std::string> arguments = {"--font", "simsun.ttf"};
        WineRun run;
        if (bySignal) {
            options.environment["HZFAKE_BLOCK_TOOL"] = "mktexlsr";
            options.environment["HZFAKE_BLOCKING"] = windowsPath(box.dir + "/blocking");
            run = runHzplanesInstallInterrupted(box, arguments, options);
        } else {
            options.environment["HZFAKE_CTRL_C_TOOL"] = "mktexlsr";
            run = runHzplanesInstall(box, arguments, options);
        }
        EXPECT_EQ(run.exitStatus, 130) << run.err;
        EXPECT_EQ(run.out, "");
        std::vector<Call> calls = callsOf(box);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), (Call{"mktexlsr", windowsPath(tree)})) << "no step after it";
        expectNoTemporaryFolders(box, tree);
        EXPECT_EQ(readFile(tree + "/fonts/type1/chinese/gbksong/gbksong94.pfb"), "pfb\n");
    }
}

// Names in code page 936 and with blanks, for the run's folder, the tree
// and the font, as cmd.exe and the narrow Windows calls hand them on. Wine
// takes its ANSI code page from the locale, compiled into the sandbox.
TEST(WineInstall, ChineseNamesWithBlanksInTheAnsiCodePage) {
    WineSandbox box = makeWineSandbox();
    const std::string locales = box.root + "/locale";
    fs::create_directories(locales);
    const std::string compile =
        "localedef -i zh_CN -f UTF-8 '" + locales + "/zh_CN.UTF-8' >/dev/null 2>&1";
    int ignored = std::system(compile.c_str());
    (void)ignored;
    if (!exists(locales + "/zh_CN.UTF-8/LC_CTYPE")) {
        GTEST_SKIP() << "localedef can't make zh_CN.UTF-8 here (Debian package locales)";
    }
    // 运行 (run), 安装 (install), 字体 (font): in GBK, as the program sees them.
    const WineSandbox run{box.root, box.dir + "/\u8fd0\u884c run"};
    fs::create_directories(run.dir);
    fs::copy_file(box.dir + "/hzplanes.ini", run.dir + "/hzplanes.ini");
    fs::copy_file(box.dir + "/simsun.ttf", run.dir + "/simsun.ttf");
    WineOptions locale;
    locale.environment = {{"LOCPATH", locales}, {"LC_ALL", "zh_CN.UTF-8"}};
    makeWindowsRun(run, locale);
    const std::string tree = box.root + "/\u5b89\u88c5 tree";
    fs::create_directories(tree);
    writeFile(tree + "/ls-R", "");
    fs::create_directories(box.root + "/\u5b57\u4f53 fonts");
    writeFile(box.root + "/\u5b57\u4f53 fonts/simsun.ttf", "the font\n");
    WineOptions options = texOptions(run, {"texlive"});
    options.environment.insert(locale.environment.begin(), locale.environment.end());
    const std::string font = windowsPath(box.root + "/\u5b57\u4f53 fonts/simsun.ttf");
    WineRun install =
        runHzplanesInstall(run, {"--tree", windowsPath(tree), "--font", font}, options);
    EXPECT_EQ(install.exitStatus, 0) << install.err;
    const std::string ansiTree = windowsPath(box.root) + "\\\xb0\xb2\xd7\xb0 tree";
    EXPECT_EQ(install.out, summary(ansiTree) + nextStep({"--tree"}));
    std::vector<Call> expected = placeLookups();
    expected.push_back({"mktexlsr", ansiTree});
    for (const Call& lookup : lookups()) expected.push_back(lookup);
    EXPECT_EQ(callsOf(run), expected) << install.err;
    EXPECT_EQ(readFile(tree + "/fonts/truetype/chinese/simsun.ttf"), "the font\n");
    EXPECT_EQ(readFile(tree + "/fonts/map/pdftex/chinese/gbksong.map"),
              readFile(run.dir + "/pdftex/config/gbksong.map"));
}

}  // namespace
