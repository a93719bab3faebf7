#pragma once

#include <string>
#include <vector>

// What TeX's -recorder file (PAPER.fls) says a run read: every INPUT
// line's file, made absolute with the PWD line's folder, each once, in
// the order of the file. OUTPUT lines are passed over.
struct RecorderInputs {
    std::string folder;  // the PWD line's
    std::vector<std::string> files;
};

// False, with the reason in problem, for a file with no PWD line before
// its first INPUT line or with a line of neither kind.
bool readRecorderText(const std::string& text, RecorderInputs& inputs, std::string& problem);

// A path with '/' between its folders, as TeX on Windows writes them too.
std::string forwardSlashes(const std::string& path);

// After the last '/'.
std::string lastPathPart(const std::string& path);

// Whether the path starts at a root ("/x", "C:/x", "//host/x").
bool isRootedPath(const std::string& path);
