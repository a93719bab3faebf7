#pragma once

#include <string>

// File and text helpers shared by the suites that run the built program.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool exists(const std::string& path);
int countLines(const std::string& text);

// A new folder named after stem (a path, to which a unique ending is
// added); the current test program ends when none can be made.
std::string makeTemporaryFolder(const std::string& stem);
// Removes the folder with everything in it when the test program ends, so
// that a failing test's files can be looked at while it runs under a
// debugger.
void removeAtExit(const std::string& folder);

// A fresh folder, removed with everything in it on destruction.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path;
};
std::string firstLines(const std::string& text, int count);

// The processes of the process group that still run (not zombies), one
// "PID COMMAND LINE" a line, once those about to end have had a moment;
// empty when there are none.
std::string processesLeftInGroup(int group);

// What the program prints and writes, as a user must see it.
std::string usageText();
// The font definition file of face key "song" under the given prefix, for
// the CJK package's encoding C19 (GBK) or C10 (GB 2312).
std::string songFontDefinition(const std::string& prefix, const std::string& encoding = "C19");
