/*
 * Runs the converters and other programs through the shell and finds the files that tests need.
 * Every command goes through one runner, which returns status, output and errors as data. The font
 * and subfont definition lookups give an empty string when nothing is found, which callers must
 * check before using the path.
 */
#include "support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A single quote can't stand inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool fileExists(const std::string& path) { return fs::exists(path); }

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// The parentheses make the redirections cover the whole command, even a list or pipeline; a
// redirection inside it still takes precedence. Status is -1 when the shell could not be started
// or did not exit normally.
CommandResult runCommand(const std::string& command) {
    ScratchDir capture;
    std::string out = capture.path + "/out";
    std::string err = capture.path + "/err";
    std::string full = "(" + command + ") >" + shellQuoted(out) + " 2>" + shellQuoted(err);
    int raw = std::system(full.c_str());
    CommandResult result;
    result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    result.output = readFile(out);
    result.errors = readFile(err);
    return result;
}

bool programOnPath(const std::string& name) {
    return runCommand("command -v " + shellQuoted(name)).status == 0;
}

std::string ttf2pfbPath() { return TTF2PFB_BINARY; }
std::string type1afmPath() { return TYPE1AFM_BINARY; }

std::string gbsn00lpPath() {
    const char* path = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";
    return fileExists(path) ? path : "";
}

std::string testFontPath(const std::string& name) {
    std::string path = std::string(CONVERTER_TEST_FONT_DIR) + "/" + name;
    return fileExists(path) ? path : "";
}

std::string fontToolsFontPath(const std::string& name) {
    std::string path = std::string(CONVERTER_TEST_COLLECTION_DIR) + "/" + name;
    return fileExists(path) ? path : "";
}

// Asks kpsewhich first and takes the first line it prints; if that fails or names no existing
// file, the fixed directories are tried in order.
std::string sfdPath(const std::string& name) {
    CommandResult found = runCommand("kpsewhich " + shellQuoted(name));
    std::string path = found.output.substr(0, found.output.find('\n'));
    if (found.status == 0 && fileExists(path)) return path;
    for (const char* dir :
         {"/usr/share/texlive/texmf-dist/fonts/sfd/ttf2pk", "/usr/share/texmf/fonts/sfd/ttf2pk"}) {
        std::string candidate = std::string(dir) + "/" + name;
        if (fileExists(candidate)) return candidate;
    }
    return "";
}

// Compact planes are written in decimal, lead-byte planes in hex: compact plane 35 gives "35",
// plane 0x81 gives "81".
std::string suffixOf(const PlaneRequest& request) {
    char text[16];
    std::snprintf(text, sizeof text, request.compact ? "%02d" : "%02x", request.plane);
    return text;
}

// The plane number is passed in decimal in both layouts, so plane 0x81 becomes 129 here though its
// file suffix is 81.
std::string ttf2pfbCommand(const PlaneRequest& r, const std::string& output) {
    return shellQuoted(ttf2pfbPath()) + " -a -pid 3 -eid " + std::to_string(r.encodingId) + " " +
           (r.gbk ? "-gbk" : "") + " -force UGBK \t-plane " + std::to_string(r.plane) + " " +
           (r.compact ? "-c" : "") + " -uid " + std::to_string(r.uid) + " -f " + r.name + " " +
           shellQuoted(r.font) + " -o " + shellQuoted(output);
}

// EXPECT rather than ASSERT, which can't be used in a function that returns a value; so the paths
// come back even after a failed step. The .enc path is only filled in: neither command line names
// it.
PlaneOutput makePlane(const PlaneRequest& request, const std::string& dir) {
    PlaneOutput files;
    std::string base = dir + "/plane" + suffixOf(request);
    files.ps = base + ".ps";
    files.enc = base + ".enc";
    files.pfb = base + ".pfb";
    CommandResult made = runCommand(ttf2pfbCommand(request, files.ps));
    EXPECT_EQ(made.status, 0) << made.errors;
    CommandResult assembled =
        runCommand("t1asm -b " + shellQuoted(files.ps) + " > " + shellQuoted(files.pfb));
    EXPECT_EQ(assembled.status, 0) << assembled.errors;
    return files;
}
