// The parts of a Type 1 font program (PFB or PFA) that metrics need:
// the clear text, the decrypted private part, and its tokens.
#pragma once

#include <string>

struct Type1Program {
    std::string clearText;    // up to and including "currentfile eexec"
    std::string privateText;  // eexec-decrypted, without the leading bytes
};

// Splits a PFB or PFA file's bytes; false when they are neither.
bool splitType1Program(const std::string& file, Type1Program& program);

// The plain bytes of an encrypted charstring; lenIV -1 means unencrypted.
std::string decryptCharstring(const std::string& cipher, int lenIV);

enum class TokenKind { Word, LiteralName, Number, String, Binary, Other, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // name without "/", string without parentheses
    double number = 0;
};

// Reads PostScript tokens as far as fonts use them. "n RD " (or "n -| ")
// followed by n bytes comes out as one Binary token holding those bytes.
struct TokenScanner {
    const std::string* text = nullptr;
    size_t at = 0;
    bool lastWasCount = false;
    double lastNumber = 0;
};

Token nextToken(TokenScanner& scanner);
