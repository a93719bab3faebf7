#pragma once

#include <string>
#include <vector>

// The text files of a run and of a tree, read and written in the
// platform's text mode. A run made on Windows has CR LF line ends, which
// POSIX reads as a CR before each line end: it is dropped with the line end.

// The whole text; false when the file can't be opened or read.
bool readText(const std::string& path, std::string& text);

// The lines of the file, each without its line end; a last line without
// one counts. False when the file can't be opened or read.
bool readLines(const std::string& path, std::vector<std::string>& lines);

// The words of a line, as awk splits it: runs of blanks and tabs between.
std::vector<std::string> lineWords(const std::string& line);

// Writes the lines, each ended as the platform ends text lines; false on
// any failure.
bool writeLines(const std::string& path, const std::vector<std::string>& lines);

// Adds the text at the end of the file, which is made when missing.
bool appendText(const std::string& path, const std::string& text);

// The bytes of a file as they are (fonts, metrics, DVI files); false when
// it can't be opened or read.
bool readBytes(const std::string& path, std::string& bytes);
// Writes the bytes as they are, replacing the file; false on any failure.
bool writeBytes(const std::string& path, const std::string& bytes);
