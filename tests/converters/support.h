// Running the converters and the real font tools from the tests.
#pragma once

#include <string>
#include <vector>

#include "test_files.h"

struct CommandResult {
    int status = -1;  // exit status, -1 when the command did not exit
    std::string output;
    std::string errors;
};

// Runs command through sh, capturing standard output and error.
CommandResult runCommand(const std::string& command);

std::string shellQuoted(const std::string& text);
bool fileExists(const std::string& path);
std::vector<std::string> filesIn(const std::string& dir);
bool programOnPath(const std::string& name);

std::string ttf2pfbPath();
std::string type1afmPath();

// The Debian font fonts-arphic-gbsn00lp, or "" when it is not installed.
std::string gbsn00lpPath();
// A font made by make_test_fonts.py at build time, or "" without FontForge.
std::string testFontPath(const std::string& name);
// A font made by make_collections.py at build time, or "" without fontTools.
std::string fontToolsFontPath(const std::string& name);
// A subfont definition file of TeX Live's ttf2pk, or "".
std::string sfdPath(const std::string& name);

struct PlaneRequest {
    std::string font;
    int encodingId = 1;
    bool gbk = false;
    bool compact = false;
    int plane = 0;
    std::string name = "TestPS";
    int uid = 4000000;
};

// The plane suffix of a request: %02d with compact planes, %02x otherwise.
std::string suffixOf(const PlaneRequest& request);

// The command line hzplanes composes, with the tab and blanks it leaves.
std::string ttf2pfbCommand(const PlaneRequest& request, const std::string& output);

struct PlaneOutput {
    std::string ps;
    std::string enc;
    std::string pfb;
};

// Runs ttf2pfb and t1asm -b in dir; fails the current test when either
// does not succeed.
PlaneOutput makePlane(const PlaneRequest& request, const std::string& dir);
