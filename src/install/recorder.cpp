/*
 * Parses the text of a TeX recorder file into the list of files the run read. Each line loses its
 * carriage return, is told apart by its leading word, and has its path normalised before the
 * duplicate test, so that different spellings of one path can meet as one string.
 */
#include "install/recorder.h"

#include <set>

namespace {

bool startsWith(const std::string& text, const std::string& lead) {
    return text.compare(0, lead.size(), lead) == 0;
}

// A recorder file from Windows has CR LF line ends.
std::string withoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Makes ./a.tex and a.tex one entry; a leading ../ is kept.
std::string withoutDotFolder(const std::string& path) {
    return startsWith(path, "./") ? path.substr(2) : path;
}

}  // namespace

std::string forwardSlashes(const std::string& path) {
    std::string slashed = path;
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    return slashed;
}

std::string lastPathPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Expects forward slashes: C:/x is rooted, while C:x and C:\x are not.
bool isRootedPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return true;
    return path.size() > 2 && path[1] == ':' && path[2] == '/';
}

bool readRecorderText(const std::string& text, RecorderInputs& inputs, std::string& problem) {
    inputs = RecorderInputs{};
    std::set<std::string> seen;
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's end; start then passes the size and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = withoutCarriageReturn(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || startsWith(line, "OUTPUT ")) continue;
        if (startsWith(line, "PWD ")) {
            // A later PWD line takes over for the relative paths after it.
            inputs.folder = forwardSlashes(line.substr(4));
            continue;
        }
        if (!startsWith(line, "INPUT ")) {
            problem = "line " + std::to_string(number) + " is neither PWD, INPUT nor OUTPUT";
            return false;
        }
        std::string file = forwardSlashes(line.substr(6));
        // A rooted path needs no folder yet, but the check after the loop still wants a PWD line
        // somewhere.
        if (!isRootedPath(file)) {
            if (inputs.folder.empty()) {
                problem = "line " + std::to_string(number) + " reads a file before any PWD line";
                return false;
            }
            file = inputs.folder + "/" + withoutDotFolder(file);
        }
        // The set spots repeats; the vector keeps the order of first reading.
        if (seen.insert(file).second) inputs.files.push_back(file);
    }
    if (inputs.folder.empty()) {
        problem = "no PWD line: not a file of TeX's -recorder";
        return false;
    }
    return true;
}
