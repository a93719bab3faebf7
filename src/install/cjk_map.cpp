#include "install/cjk_map.h"

#include <map>
#include <set>

#include "install/text_files.h"

namespace {

// A Type 1 file of a subfont of the family: the family's name and a plane
// suffix of two characters, as the lines of a run name the upright subfont
// they take the glyphs from ("<gbksong01.pfb", or "< gbksong01.pfb").
bool namesFamilyType1File(std::string word, const std::string& family) {
    word.erase(0, word.find_first_not_of('<'));
    const std::string extension = ".pfb";
    return word.size() == family.size() + 2 + extension.size() &&
           word.compare(0, family.size(), family) == 0 &&
           word.compare(word.size() - extension.size(), extension.size(), extension) == 0;
}

bool isFamilyLine(const std::vector<std::string>& words, const std::string& family,
                  const std::set<std::string>& subfonts) {
    if (!words.empty() && subfonts.count(words[0]) != 0) return true;
    for (const std::string& word : words) {
        if (namesFamilyType1File(word, family)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> familyLines(const std::vector<std::string>& runLines,
                                     const std::vector<std::string>& subfonts,
                                     std::vector<std::string>& unlisted) {
    std::map<std::string, std::string> lastLine;
    for (const std::string& line : runLines) {
        std::vector<std::string> words = lineWords(line);
        if (!words.empty()) lastLine[words[0]] = line;
    }
    std::vector<std::string> lines;
    unlisted.clear();
    for (const std::string& name : subfonts) {
        auto found = lastLine.find(name);
        if (found == lastLine.end()) {
            unlisted.push_back(name);
        } else {
            lines.push_back(found->second);
        }
    }
    return lines;
}

std::vector<std::string> mergedCjkMap(const std::vector<std::string>& treeLines,
                                      const std::string& family,
                                      const std::vector<std::string>& subfonts,
                                      const std::vector<std::string>& newLines) {
    const std::set<std::string> names(subfonts.begin(), subfonts.end());
    std::vector<std::string> merged;
    for (const std::string& line : treeLines) {
        if (!isFamilyLine(lineWords(line), family, names)) merged.push_back(line);
    }
    merged.insert(merged.end(), newLines.begin(), newLines.end());
    return merged;
}
