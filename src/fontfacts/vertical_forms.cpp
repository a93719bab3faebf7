#include "fontfacts/vertical_forms.h"

#include "fontfacts/block_list.h"
#include "platform/console.h"
#include "platform/shell.h"

namespace {

// Longer than any line of a well-formed list ("4351 255 10FFFF made").
constexpr std::size_t kLongestLine = 40;
constexpr long kLastCharacter = 0x10FFFF;
// An em box edge further than this many units from the baseline is not
// a box of a 1000-unit em.
constexpr long kFarthestEdge = 2000;

// The words of a line, split at single blanks; none may be empty.
bool splitWords(const std::string& text, std::vector<std::string>& words) {
    words.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? blank : blank - start));
        if (words.back().empty()) return false;
        if (blank == std::string::npos) return true;
        start = blank + 1;
    }
}

// A plain decimal number up to limit (a sign only where negative is
// allowed), or false.
bool decimal(const std::string& text, long low, long high, long& value) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-' && low < 0;
    if (negative) at = 1;
    const std::string digits = text.substr(at);
    if (digits.empty() || digits.size() > 7 || (digits.size() > 1 && digits[0] == '0')) {
        return false;
    }
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return value >= low && value <= high;
}

bool codePoint(const std::string& text, long& value) {
    if (text.size() < 4 || text.size() > 6 || (text.size() > 4 && text[0] == '0')) return false;
    value = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + digit;
    }
    return value <= kLastCharacter;
}

// A line as a message can show it: short, and nothing a console acts on.
std::string shown(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 24)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return "'" + out + (text.size() > 24 ? "...'" : "'");
}

bool readFaceLine(const std::vector<std::string>& words, VerticalForms& forms) {
    long face = 0;
    if (words.size() != 2 || words[0] != "face" || !decimal(words[1], 0, kLastFaceIndex, face)) {
        return false;
    }
    forms.faceIndex = static_cast<int>(face);
    return true;
}

bool readEmBoxLine(const std::vector<std::string>& words, VerticalForms& forms) {
    if (words.size() == 2 && words[0] == "embox" && words[1] == "none") return true;
    long top = 0;
    long bottom = 0;
    if (words.size() != 3 || words[0] != "embox" || !decimal(words[1], 1, kFarthestEdge, top) ||
        !decimal(words[2], -kFarthestEdge, kFarthestEdge, bottom) || bottom >= top) {
        return false;
    }
    forms.emBoxKnown = true;
    forms.emTop = static_cast<int>(top);
    forms.emBottom = static_cast<int>(bottom);
    return true;
}

bool readFormLine(const std::vector<std::string>& words, VerticalReplacement& replacement) {
    long plane = 0;
    long slot = 0;
    long character = 0;
    if (words.size() != 4 || !decimal(words[0], 0, kLastUnicodeBlock, plane) ||
        !decimal(words[1], 0, 255, slot) || !codePoint(words[2], character)) {
        return false;
    }
    if (words[3] != "gsub" && words[3] != "form" && words[3] != "made") return false;
    replacement = VerticalReplacement{static_cast<int>(plane), static_cast<int>(slot),
                                      static_cast<char32_t>(character)};
    return true;
}

std::string lineProblem(int number, const std::string& text, const std::string& what) {
    return "line " + std::to_string(number) + ": " + shown(text) + " " + what;
}

// One line of the list after its first two.
bool takeFormLine(int number, const std::string& text, const std::vector<std::string>& words,
                  VerticalForms& forms, std::string& problem) {
    VerticalReplacement replacement;
    if (!readFormLine(words, replacement)) {
        problem = lineProblem(number, text, "is not a vertical form");
        return false;
    }
    std::vector<VerticalReplacement>& all = forms.replacements;
    if (!all.empty() && replacement.character <= all.back().character) {
        problem = lineProblem(number, text,
                              replacement.character == all.back().character
                                  ? "comes twice"
                                  : "is out of ascending order");
        return false;
    }
    if (all.size() == kMostVerticalForms) {
        problem = lineProblem(number, text, "is past the 256 codes of a subfont");
        return false;
    }
    all.push_back(replacement);
    return true;
}

}  // namespace

bool readVerticalFormList(const std::string& list, VerticalForms& forms, std::string& problem) {
    forms = VerticalForms{};
    std::size_t start = 0;
    std::vector<std::string> words;
    int number = 1;
    for (; start < list.size(); ++number) {
        const std::size_t end = list.find('\n', start);
        const bool ended = end != std::string::npos;
        const std::string text = list.substr(start, ended ? end - start : std::string::npos);
        start = ended ? end + 1 : list.size();
        if (!ended || text.size() > kLongestLine || !splitWords(text, words)) {
            problem = lineProblem(number, text, "is cut off, too long or not single-spaced");
            return false;
        }
        if (number == 1 && !readFaceLine(words, forms)) {
            problem = lineProblem(number, text, "does not name the face");
            return false;
        }
        if (number == 2 && !readEmBoxLine(words, forms)) {
            problem = lineProblem(number, text, "does not give the em box");
            return false;
        }
        if (number > 2 && !takeFormLine(number, text, words, forms, problem)) return false;
    }
    if (number <= 2) {
        problem = "ends before the em box";
        return false;
    }
    return true;
}

bool listVerticalForms(const RunSettings& settings, EncodingId encodingId, int faceIndex,
                       VerticalForms& forms, std::string& problem) {
    ToolCommand command = composeToolCommand(
        "ttf2pfb -list-vertical -pid 3 -eid %d %s -force %s %s -face %d %s",
        {std::to_string(static_cast<int>(encodingId)), ttf2pfbGbkOption(settings),
         ttf2pfbForce(settings), ttf2pfbCompactOption(settings), std::to_string(faceIndex),
         settings.fontPath});
    if (settings.verbose) writeToStandardError(command.line + "\n");
    std::string list;
    if (runForOutput(command, list) != 0) {
        problem = "ttf2pfb -list-vertical failed, so the font's vertical forms are not known";
        return false;
    }
    if (!readVerticalFormList(list, forms, problem)) {
        problem = "ttf2pfb's list of vertical forms, " + problem;
        return false;
    }
    return true;
}
