#include "type1afm/type1_program.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/postscript.h"
#include "type1afm/type1_cipher.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The binary segments are moved together to the front of the file's
// buffer (where the first one mostly starts already) and decrypted there.
bool splitPfb(std::string& file, Type1Program& program) {
    char* binary = nullptr;
    std::size_t binarySize = 0;
    bool clear = true;
    for (std::size_t at = 0; at + 2 <= file.size();) {
        if (static_cast<unsigned char>(file[at]) != 0x80) return false;
        int type = file[at + 1];
        if (type == 3) break;
        if (at + 6 > file.size()) return false;
        std::size_t length = 0;
        for (int i = 3; i >= 0; --i)
            length = length << 8 | static_cast<unsigned char>(file[at + 2 + i]);
        if (length > file.size() - at - 6 || (type != 1 && type != 2)) return false;
        if (type == 2) {
            if (!binary) binary = &file[at + 6];
            std::memmove(binary + binarySize, &file[at + 6], length);
            binarySize += length;
            clear = false;
        } else if (clear) {
            program.clearText.append(file, at + 6, length);
        }
        at += 6 + length;
    }
    if (binarySize == 0) return false;
    program.privateText = binary;
    program.privateSize = decryptInPlace(binary, binarySize, kEexecKey, 4);
    return true;
}

// The blanks and line ends that may stand between the hex digits of a PFA's
// encrypted part.
bool isHexPartBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool splitPfa(std::string& file, Type1Program& program) {
    const char* marker = "currentfile eexec";
    std::size_t eexec = file.find(marker);
    if (eexec == std::string::npos) return false;
    std::size_t at = eexec + std::strlen(marker);
    program.clearText = file.substr(0, at);
    // The encrypted part is hex when its first four bytes are hex digits,
    // else binary (as in .t1 files) up to the end.
    std::size_t start = at;
    while (start < file.size() && isHexPartBlank(file[start])) ++start;
    bool hex = file.size() - start >= 4;
    for (std::size_t i = start; hex && i < start + 4; ++i) hex = hexValue(file[i]) >= 0;
    if (!hex) {
        if (start == file.size()) return false;
        program.privateText = &file[start];
        program.privateSize = decryptInPlace(&file[start], file.size() - start, kEexecKey, 4);
        return true;
    }
    // Two hex digits become one byte, written behind the digits still read.
    char* binary = &file[at];
    std::size_t binarySize = 0;
    int high = -1;
    for (; at < file.size(); ++at) {
        int v = hexValue(file[at]);
        if (v < 0) {
            if (isHexPartBlank(file[at])) continue;
            break;  // "cleartomark" after the zeros
        }
        if (high < 0) {
            high = v;
        } else {
            binary[binarySize++] = static_cast<char>(high << 4 | v);
            high = -1;
        }
    }
    if (binarySize == 0) return false;
    program.privateText = binary;
    program.privateSize = decryptInPlace(binary, binarySize, kEexecKey, 4);
    return true;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Where the parenthesis that closes a string literal begun just before at
// stands, past nested ones and escapes; text.size() when none does.
std::size_t closingParenthesis(std::string_view text, std::size_t at) {
    int depth = 1;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == '\\') {
            ++at;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return at;
        }
    }
    return text.size();
}

// Most numbers in a font are plain integers; strtod takes the rest.
bool parseNumber(std::string_view word, double& value) {
    std::size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    if (i < word.size() && word.size() - i <= 9) {
        long n = 0;
        std::size_t j = i;
        while (j < word.size() && word[j] >= '0' && word[j] <= '9') n = n * 10 + (word[j++] - '0');
        if (j == word.size()) {
            value = word[0] == '-' ? -static_cast<double>(n) : static_cast<double>(n);
            return true;
        }
    }
    std::string copy(word);
    char* parsedEnd = nullptr;
    value = std::strtod(copy.c_str(), &parsedEnd);
    // strtod also takes "nan", "inf" and 1e999, none of which a font may
    // hand on as a value.
    return *parsedEnd == '\0' && std::isfinite(value);
}

}  // namespace

bool splitType1Program(std::string& file, Type1Program& program) {
    program = Type1Program{};
    if (!file.empty() && static_cast<unsigned char>(file[0]) == 0x80)
        return splitPfb(file, program);
    return file.compare(0, 2, "%!") == 0 && splitPfa(file, program);
}

std::size_t decryptCharstring(char* data, std::size_t size, int lenIV) {
    if (lenIV < 0) return size;
    return decryptInPlace(data, size, kCharstringKey, static_cast<std::size_t>(lenIV));
}

std::string stringValue(const Token& token) { return unescapedString(token.text); }

Token nextToken(TokenScanner& s) {
    std::string_view text = s.text;
    Token token;
    for (;;) {
        while (s.at < text.size() && isSpace(text[s.at])) ++s.at;
        if (s.at < text.size() && text[s.at] == '%') {
            while (s.at < text.size() && text[s.at] != '\n' && text[s.at] != '\r') ++s.at;
            continue;
        }
        break;
    }
    bool countBefore = s.lastWasCount;
    s.lastWasCount = false;
    if (s.at >= text.size()) return token;
    char c = text[s.at];
    if (c == '(') {
        std::size_t start = s.at + 1;
        std::size_t end = closingParenthesis(text, start);
        s.at = end < text.size() ? end + 1 : end;
        token.kind = TokenKind::String;
        token.text = text.substr(start, end - start);
        return token;
    }
    if (c == '/' || !isPostScriptDelimiter(c)) {
        std::size_t start = c == '/' ? s.at + 1 : s.at;
        std::size_t end = start;
        while (end < text.size() && !isSpace(text[end]) && !isPostScriptDelimiter(text[end])) ++end;
        token.text = text.substr(start, end - start);
        s.at = end;
        if (c == '/') {
            token.kind = TokenKind::LiteralName;
            return token;
        }
        if (parseNumber(token.text, token.number)) {
            token.kind = TokenKind::Number;
            s.lastWasCount = true;
            s.lastNumber = token.number;
            return token;
        }
        token.kind = TokenKind::Word;
        // The count is checked against what is left before it becomes a
        // size: a huge one must neither wrap nor reach past the text.
        bool binary = (token.text == "RD" || token.text == "-|") && countBefore &&
                      s.at < text.size() && s.lastNumber >= 0 &&
                      s.lastNumber <= static_cast<double>(text.size() - s.at - 1);
        if (binary) {
            auto length = static_cast<std::size_t>(s.lastNumber);
            token.kind = TokenKind::Binary;
            token.text = text.substr(s.at + 1, length);  // one blank separates the data
            s.at += 1 + length;
        }
        return token;
    }
    token.kind = TokenKind::Other;
    token.text = text.substr(s.at, 1);
    ++s.at;
    return token;
}
