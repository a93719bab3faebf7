#include "install/text_files.h"

#include <cstdio>

#include "platform/filesystem.h"

namespace {

bool writeText(const std::string& path, const std::string& text, OpenMode mode) {
    std::FILE* file = openTextFile(path, mode);
    if (file == nullptr) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// The rest of an open file; it is closed.
bool readToEnd(std::FILE* file, std::string& content) {
    content.clear();
    if (file == nullptr) return false;
    char piece[65536];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) content.append(piece, got);
    bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

}  // namespace

bool readText(const std::string& path, std::string& text) {
    return readToEnd(openTextFile(path, OpenMode::read), text);
}

bool readLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::string text;
    if (!readText(path, text)) return false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return true;
}

std::vector<std::string> lineWords(const std::string& line) {
    std::vector<std::string> words;
    const char* const blanks = " \t";
    for (std::size_t start = line.find_first_not_of(blanks); start != std::string::npos;) {
        std::size_t end = line.find_first_of(blanks, start);
        words.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return writeText(path, text, OpenMode::write);
}

bool appendText(const std::string& path, const std::string& text) {
    return writeText(path, text, OpenMode::append);
}

// The C library's binary mode: no line end is touched, and the narrow
// name is taken in the ANSI code page on Windows, as the tree's other
// files are.
bool readBytes(const std::string& path, std::string& bytes) {
    return readToEnd(std::fopen(path.c_str(), "rb"), bytes);
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
