// Reading and writing the files the converters take and make; results
// are written so that a failed run leaves none of them behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct OutputFile {
    std::string path;
    // The content, written one after the other; the caller keeps the
    // bytes alive, so that a large font text is never copied.
    std::vector<std::string_view> parts;
};

// Checks that path can be opened for reading; error then holds the reason.
bool checkReadable(const std::string& path, std::string& error);

// Writes every file under a temporary name next to it and renames them
// all into place only once each was written in full. On failure nothing
// of files remains and error names the file and the reason.
bool writeOutputFiles(const std::vector<OutputFile>& files, std::string& error);

// Writes text to standard output byte for byte and flushes it; error then
// names standard output and the reason.
bool writeStandardOutput(std::string_view text, std::string& error);
