/*
 * Picks a family's lines out of a registration file and swaps them into another copy of it. A line
 * belongs to a family by its first word up to any '@', so the same names list has to serve for
 * choosing the new lines and for dropping the old.
 */
#include "install/registrations.h"

#include <algorithm>
#include <set>

#include "install/text_files.h"

namespace {

// An empty name, which blank and comment lines give, matches nothing, so merging keeps those
// lines.
bool isOneOf(const std::string& name, const std::vector<std::string>& names) {
    return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string registeredName(const std::string& line) {
    const std::vector<std::string> words = lineWords(line);
    if (words.empty() || words[0][0] == '%' || words[0][0] == '#') return std::string();
    return words[0].substr(0, words[0].find('@'));
}

std::vector<std::string> registeredNames(const std::string& family,
                                         const std::vector<std::string>& slantedFamilies) {
    // The sl name is listed even when the run has no slanted subfonts, so an older line of it is
    // dropped too.
    std::vector<std::string> names = {family, family + "sl"};
    for (const std::string& slanted : slantedFamilies) {
        if (!isOneOf(slanted, names)) names.push_back(slanted);
    }
    return names;
}

std::vector<std::string> familyRegistrationLines(const std::vector<std::string>& runLines,
                                                 const std::vector<std::string>& names) {
    // Walking back from the end, the first line of a name is its last.
    std::vector<std::string> lines;
    std::set<std::string> seen;
    for (auto line = runLines.rbegin(); line != runLines.rend(); ++line) {
        const std::string name = registeredName(*line);
        // For lines a1, b, a2, where a1 and a2 share a name, this gathers a2, b; the reversal
        // gives b, a2.
        if (isOneOf(name, names) && seen.insert(name).second) lines.push_back(*line);
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

bool registersAny(const std::vector<std::string>& lines, const std::vector<std::string>& names) {
    for (const std::string& line : lines) {
        if (isOneOf(registeredName(line), names)) return true;
    }
    return false;
}

std::vector<std::string> mergedRegistration(const std::vector<std::string>& treeLines,
                                            const std::vector<std::string>& names,
                                            const std::vector<std::string>& newLines) {
    std::vector<std::string> merged;
    for (const std::string& line : treeLines) {
        if (!isOneOf(registeredName(line), names)) merged.push_back(line);
    }
    // With no new lines the merge only removes. Merging the same lines again changes nothing,
    // provided that names covers each of them.
    merged.insert(merged.end(), newLines.begin(), newLines.end());
    return merged;
}
