#include "type1afm/type1_program.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kEexecKey = 55665;
constexpr unsigned kCharstringKey = 4330;

std::string decrypt(const char* data, size_t size, unsigned key, size_t skip) {
    if (size <= skip) return "";
    std::string plain(size - skip, '\0');
    unsigned r = key;
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        unsigned cipher = in[i];
        if (i >= skip) plain[i - skip] = static_cast<char>(cipher ^ (r >> 8));
        r = ((cipher + r) * 52845u + 22719u) & 0xFFFFu;
    }
    return plain;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool splitPfb(const std::string& file, Type1Program& program) {
    std::string binary;
    bool clear = true;
    for (size_t at = 0; at + 2 <= file.size();) {
        if (static_cast<unsigned char>(file[at]) != 0x80) return false;
        int type = file[at + 1];
        if (type == 3) break;
        if (at + 6 > file.size()) return false;
        size_t length = 0;
        for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(file[at + 2 + i]);
        if (at + 6 + length > file.size() || (type != 1 && type != 2)) return false;
        if (type == 2) {
            binary.append(file, at + 6, length);
            clear = false;
        } else if (clear) {
            program.clearText.append(file, at + 6, length);
        }
        at += 6 + length;
    }
    program.privateText = decrypt(binary.data(), binary.size(), kEexecKey, 4);
    return !binary.empty();
}

bool splitPfa(const std::string& file, Type1Program& program) {
    size_t eexec = file.find("currentfile eexec");
    if (eexec == std::string::npos) return false;
    size_t at = eexec + std::strlen("currentfile eexec");
    program.clearText = file.substr(0, at);
    std::string binary;
    int high = -1;
    for (; at < file.size(); ++at) {
        int v = hexValue(file[at]);
        if (v < 0) {
            if (file[at] == ' ' || file[at] == '\t' || file[at] == '\r' || file[at] == '\n') continue;
            break;  // "cleartomark" after the zeros
        }
        if (high < 0) {
            high = v;
        } else {
            binary += static_cast<char>(high << 4 | v);
            high = -1;
        }
    }
    program.privateText = decrypt(binary.data(), binary.size(), kEexecKey, 4);
    return !binary.empty();
}

bool isDelimiter(char c) { return std::strchr("()<>[]{}/%", c) != nullptr; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }

// A string literal from just after "(": nested parentheses and escapes.
std::string readString(const std::string& text, size_t& at) {
    std::string out;
    int depth = 1;
    while (at < text.size()) {
        char c = text[at++];
        if (c == '\\' && at < text.size()) {
            char e = text[at++];
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int i = 0; i < 2 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++i)
                    value = value * 8 + (text[at++] - '0');
                out += static_cast<char>(value);
            } else if (e == 'n' || e == 'r' || e == 't' || e == 'b' || e == 'f') {
                out += ' ';
            } else if (e != '\n' && e != '\r') {
                out += e;
            }
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
        out += c;
    }
    return out;
}

}  // namespace

bool splitType1Program(const std::string& file, Type1Program& program) {
    program = Type1Program{};
    if (!file.empty() && static_cast<unsigned char>(file[0]) == 0x80) return splitPfb(file, program);
    return file.compare(0, 2, "%!") == 0 && splitPfa(file, program);
}

std::string decryptCharstring(const std::string& cipher, int lenIV) {
    if (lenIV < 0) return cipher;
    return decrypt(cipher.data(), cipher.size(), kCharstringKey, static_cast<size_t>(lenIV));
}

Token nextToken(TokenScanner& s) {
    const std::string& text = *s.text;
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
        ++s.at;
        token.kind = TokenKind::String;
        token.text = readString(text, s.at);
        return token;
    }
    if (c == '/' || !isDelimiter(c)) {
        size_t start = c == '/' ? s.at + 1 : s.at;
        size_t end = start;
        while (end < text.size() && !isSpace(text[end]) && !isDelimiter(text[end])) ++end;
        token.text = text.substr(start, end - start);
        s.at = end;
        if (c == '/') {
            token.kind = TokenKind::LiteralName;
            return token;
        }
        char* parsedEnd = nullptr;
        token.number = std::strtod(token.text.c_str(), &parsedEnd);
        if (!token.text.empty() && *parsedEnd == '\0') {
            token.kind = TokenKind::Number;
            s.lastWasCount = true;
            s.lastNumber = token.number;
            return token;
        }
        token.kind = TokenKind::Word;
        size_t length = static_cast<size_t>(s.lastNumber);
        if ((token.text == "RD" || token.text == "-|") && countBefore && s.lastNumber >= 0 &&
            s.at + 1 + length <= text.size()) {
            token.kind = TokenKind::Binary;
            token.text = text.substr(s.at + 1, length);  // one blank separates the data
            s.at += 1 + length;
        }
        return token;
    }
    token.kind = TokenKind::Other;
    token.text = std::string(1, c);
    ++s.at;
    return token;
}
