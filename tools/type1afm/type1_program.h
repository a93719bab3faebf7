// The parts of a Type 1 font program (PFB or PFA) that metrics need:
// the clear text, the decrypted private part, and its tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Type1Program {
    std::string clearText;  // up to and including "currentfile eexec"
    // The eexec-decrypted private part without its leading bytes; it lies
    // in the buffer of the file's bytes, which splitting rewrites.
    char* privateText = nullptr;
    std::size_t privateSize = 0;
};

// Splits a PFB or PFA file's bytes and decrypts the private part in
// their place; false when they are neither.
bool splitType1Program(std::string& file, Type1Program& program);

// Decrypts an encrypted charstring in place and returns the length of the
// plain one, which starts at data; lenIV -1 means unencrypted.
std::size_t decryptCharstring(char* data, std::size_t size, int lenIV);

enum class TokenKind { Word, LiteralName, Number, String, Binary, Other, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // Into the scanned text: a name without "/", a string's bytes between
    // the parentheses as they stand (see stringValue), a Binary token's data.
    std::string_view text;
    double number = 0;
};

// A string token's value with its escapes resolved.
std::string stringValue(const Token& token);

// Reads PostScript tokens as far as fonts use them. "n RD " (or "n -| ")
// followed by n bytes comes out as one Binary token holding those bytes.
struct TokenScanner {
    std::string_view text;
    std::size_t at = 0;
    bool lastWasCount = false;
    double lastNumber = 0;
};

Token nextToken(TokenScanner& scanner);
