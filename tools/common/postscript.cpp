#include "common/postscript.h"

#include <cstring>

bool isPostScriptDelimiter(char c) { return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr; }

bool isPlainNameCharacter(unsigned char c) {
    return c > ' ' && c < 0x7F && !isPostScriptDelimiter(static_cast<char>(c));
}

std::string unescapedString(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        char c = text[at++];
        if (c != '\\' || at == text.size()) {
            out += c;
            continue;
        }
        char e = text[at++];
        if (e >= '0' && e <= '7') {
            int value = e - '0';
            for (int i = 0; i < 2 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++i)
                value = value * 8 + (text[at++] - '0');
            out += static_cast<char>(value);
        } else if (e == 'n' || e == 'r' || e == 't' || e == 'b' || e == 'f') {
            out += ' ';
        } else if (e != '\n' && e != '\r') {
            out += e;  // \\, \( and \)
        }
    }
    return out;
}
