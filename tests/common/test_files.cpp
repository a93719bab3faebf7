/*
 * Reads and writes whole files, makes and removes scratch folders, builds the texts expected of
 * the program, and looks for processes that outlive a run. ScratchDir ties a folder from
 * makeTemporaryFolder to a scope, while removeAtExit keeps a list of folders, the one state that
 * lasts between calls, and clears them when the test program ends. processesLeftInGroup polls
 * /proc through processesInGroup, which relies on readFile giving an empty text for a process that
 * has just gone.
 */
#include "test_files.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// A file that can't be opened gives an empty text, just as an empty file does; use exists to tell
// them apart. Binary mode keeps the bytes as they are.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held; its folder must already exist. The unnamed stream closes at the end
// of the statement, so a program started next can read the text.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// lstat doesn't follow links, so a symbolic link whose target is missing still counts as existing.
bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Counts line ends, so a last line without one is left out: "a\nb" gives 1.
int countLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

std::string makeTemporaryFolder(const std::string& stem) {
    // mkdtemp writes the unique ending over the six X's in place, so it needs a writable buffer
    // that ends in a zero byte.
    std::vector<char> pattern(stem.begin(), stem.end());
    for (char c : std::string("-XXXXXX")) pattern.push_back(c);
    pattern.push_back('\0');
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror(stem.c_str());
        std::exit(125);
    }
    return pattern.data();
}

void removeAtExit(const std::string& folder) {
    static std::vector<std::string> folders;
    // The handler is registered once, with the first folder. The static list is constructed before
    // that, and exit undoes things in reverse order, so the list is still alive when the handler
    // walks it.
    if (folders.empty()) {
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& each : folders) fs::remove_all(each, ignored);
        });
    }
    folders.push_back(folder);
}

ScratchDir::ScratchDir()
    : path(makeTemporaryFolder((fs::temp_directory_path() / "converters").string())) {}

ScratchDir::~ScratchDir() {
    // The overload with an error code reports a failed removal there instead of throwing, and an
    // exception leaving a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string firstLines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

std::string usageText() {
    return "Usage:   hzplanes [-c] [-v] [-f] [-t] [-gbk] ttf_file gbkface\n"
           "\t      -c: create CJK compact font\n"
           "\t      -v: verbose, show the commands\n"
           "\t      -f: only create config and map files\n"
           "\t      -t: create traditional font\n"
           "\t    -gbk: add this if your ttf is GBK font\n"
           "\t   -utf8: create Unicode fonts for the CJK package's UTF8 encoding\n"
           "\t    -j N: convert N planes at once (default: one per processor)\n"
           "\tttf_file: TTF file name\n"
           " gbkface: song/hei/kai/li/fs, etc. see hzplanes.ini\n"
           "\n"
           "Make pfb, afm, tfm and enc files from ttf_file,\n"
           "also make all map files needed.\n"
           "The font definitions are in hzplanes.ini.\n"
           "\n"
           "Example: hzplanes -c -gbk c:\\windows\\fonts\\simsun.ttf song\n"
           "\n"
           "Then copy folder \"dvips\", \"tex\", \"dvipdfm\", and \"fonts\" to TEXMF-LOCAL,\n"
           "append file cjk.map to c:\\TeX\\texmf\\dvips\\base\\cjk.map,\n"
           "append file cid-x.map to c:\\TeX\\texmf\\dvipdfm\\config\\cid-x.map,\n";
}

std::string songFontDefinition(const std::string& prefix, const std::string& encoding) {
    const std::string upright = prefix + "song";
    const std::string slanted = upright + "sl";
    // The encoding's capital letter is replaced by a small one: C19 gives c19song.fd.
    const std::string file = "c" + encoding.substr(1) + "song.fd";
    // An encoding other than C10 and C70 gets the GBK comments.
    const std::string comments = encoding == "C10" ? "% Chinese characters\n"
                                                     "% character set: GB 2312\n"
                                                     "% font encoding: CJK (standard)\n\n"
                                 : encoding == "C70"
                                     ? "% Chinese characters (Unicode)\n"
                                       "% character set: Unicode\n"
                                       "% font encoding: CJK (Unicode)\n\n"
                                     : "% Chinese characters (extension of GB 2312)\n"
                                       "% character set: GBK\n"
                                       "% font encoding: CJK (extended)\n\n";
    // The bold series names the same font family as the medium one; it differs in the size
    // function CJKb and in the \CJKbold hook. The shapes it and sl both use the slanted family.
    auto shape = [&](const std::string& series, const std::string& shapeName,
                     const std::string& family) {
        bool bold = series == "bx";
        return "\\DeclareFontShape{" + encoding + "}{song}{" + series + "}{" + shapeName +
               "}{<-> " + (bold ? "CJKb" : "CJK") + " * " + family + "}{" +
               (bold ? "\\CJKbold" : "") + "}\n";
    };
    return "% This is the file " + file +
           " of the CJK package\n"
           "% for using Asian logographs (Chinese/Japanese/Korean) with LaTeX2e\n"
           "% created by the hzplanes maintainers <maintainers@hzplanes.invalid>\n"
           "% Version 4.3.0 (20-Jun-1999)\n\n"
           "\\def\\fileversion{4.3.0}\n"
           "\\def\\filedate{1999/06/20}\n\n"
           "% \\ProvidesFile{" +
           file + "}[\\filedate\\space\\fileversion]\n" + comments + "\\DeclareFontFamily{" +
           encoding + "}{song}{}\n" + shape("m", "n", upright) + shape("bx", "n", upright) +
           shape("m", "it", slanted) + shape("bx", "it", slanted) + shape("m", "sl", slanted) +
           shape("bx", "sl", slanted) + "\n\\endinput\n";
}

namespace {

std::string processesInGroup(int group) {
    std::string found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // PID (NAME) STATE PARENT GROUP ...; the name may hold blanks.
        const std::string stat = readFile(entry.path().string() + "/stat");
        // The name may itself hold a ")", so the last one in the line is taken as its end.
        const std::size_t close = stat.rfind(')');
        char state = 0;
        int parent = 0;
        int pgrp = 0;
        // A process can end between the listing of /proc and this read. Its stat is then empty, no
        // ")" is found, and it is skipped before the unset fields are looked at.
        if (close == std::string::npos ||
            std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) != 3 ||
            pgrp != group || state == 'Z') {
            continue;
        }
        std::string line = readFile(entry.path().string() + "/cmdline");
        // The kernel separates the arguments with zero bytes; blanks make the line readable in a
        // failure message.
        for (char& c : line) c = c == '\0' ? ' ' : c;
        found += pid + " " + line + "\n";
    }
    return found;
}

}  // namespace

// Looks again every 10 ms, up to 200 times, so it waits about two seconds at most and returns as
// soon as the group is empty. What it returns is the last look, not all that was seen.
std::string processesLeftInGroup(int group) {
    std::string left = processesInGroup(group);
    for (int tries = 0; tries < 200 && !left.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = processesInGroup(group);
    }
    return left;
}
