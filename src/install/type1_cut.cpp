#include "install/type1_cut.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace {

// PFB segments (Adobe Technical Note 5040): 0x80, the type, and for the
// text and binary ones a length of four bytes, lowest first.
const unsigned char kSegmentMark = 0x80;
enum : int { kTextSegment = 1, kBinarySegment = 2, kEndSegment = 3 };
const std::size_t kSegmentHeaderBytes = 6;

// The eexec encryption (Adobe Type 1 Font Format, section 7.2).
const std::uint32_t kEexecKey = 55665;
const std::uint32_t kCipherC1 = 52845;
const std::uint32_t kCipherC2 = 22719;
const std::size_t kLeadBytes = 4;

bool fail(std::string& problem, const std::string& what) {
    problem = what;
    return false;
}

// The clear text before eexec, the encrypted part, and the text after it
// (the zeros and cleartomark), each the run of its segments joined.
struct PfbParts {
    std::string clear;
    std::string encrypted;
    std::string trailer;
};

std::uint32_t lowFirst32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string atByte(const std::string& what, std::size_t at) {
    return what + " at byte " + std::to_string(at);
}

// The part a segment of the type joins, given the parts seen before it; a
// text segment after the binary ones begins the trailer.
std::string* partOfSegment(PfbParts& parts, int type) {
    if (type == kBinarySegment) return parts.trailer.empty() ? &parts.encrypted : nullptr;
    return parts.encrypted.empty() ? &parts.clear : &parts.trailer;
}

bool splitPfb(const std::string& pfb, PfbParts& parts, std::string& problem) {
    std::size_t at = 0;
    for (;;) {
        if (pfb.size() - at < 2) return fail(problem, atByte("cut off", at));
        if (static_cast<unsigned char>(pfb[at]) != kSegmentMark) {
            return fail(problem, at == 0 ? "not a PFB file" : atByte("no segment", at));
        }
        const int type = static_cast<unsigned char>(pfb[at + 1]);
        if (type == kEndSegment) break;
        if (type != kTextSegment && type != kBinarySegment) {
            return fail(problem, atByte("a segment of unknown type " + std::to_string(type), at));
        }
        if (pfb.size() - at < kSegmentHeaderBytes) return fail(problem, atByte("cut off", at));
        const std::uint32_t length = lowFirst32(pfb, at + 2);
        if (pfb.size() - at - kSegmentHeaderBytes < length) {
            return fail(problem, atByte("cut off in the segment", at));
        }
        std::string* part = partOfSegment(parts, type);
        if (part == nullptr) return fail(problem, atByte("a binary segment after the trailer", at));
        part->append(pfb, at + kSegmentHeaderBytes, length);
        at += kSegmentHeaderBytes + length;
    }
    if (parts.encrypted.empty()) return fail(problem, "no binary eexec segment");
    return true;
}

// Unsigned arithmetic throughout: the key's products overflow an int.
std::uint32_t nextKey(std::uint32_t key, unsigned char cipher) {
    return ((cipher + key) * kCipherC1 + kCipherC2) & 0xffffu;
}

std::string eexecDecrypted(const std::string& cipher) {
    std::string plain(cipher.size(), '\0');
    std::uint32_t key = kEexecKey;
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(cipher[i]);
        plain[i] = static_cast<char>(c ^ (key >> 8));
        key = nextKey(key, c);
    }
    return plain;
}

std::string eexecEncrypted(const std::string& plain) {
    std::string cipher(plain.size(), '\0');
    std::uint32_t key = kEexecKey;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(plain[i]) ^ (key >> 8);
        cipher[i] = static_cast<char>(c);
        key = nextKey(key, c);
    }
    return cipher;
}

// The length of a segment has four bytes.
bool fitsSegment(const std::string& data) { return data.size() <= 0xffffffffu; }

std::string segment(int type, const std::string& data) {
    std::string bytes = {static_cast<char>(kSegmentMark), static_cast<char>(type)};
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((data.size() >> (8 * i)) & 0xff);
    return bytes + data;
}

// PostScript's tokens, enough to walk a font program: names, numbers,
// strings, procedure braces, comments skipped.
struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool isDelimiter(char c) { return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr; }

bool isBlankOrNul(char c) { return isBlank(c) || c == '\0'; }

std::size_t afterBlanks(const std::string& text, std::size_t at) {
    while (at < text.size() && isBlankOrNul(text[at])) ++at;
    return at;
}

std::size_t tokenStart(const std::string& text, std::size_t at) {
    for (;;) {
        at = afterBlanks(text, at);
        if (at >= text.size() || text[at] != '%') return at;
        while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    }
}

std::size_t stringEnd(const std::string& text, std::size_t at) {
    int depth = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '(') {
            ++depth;
        } else if (text[at] == ')' && --depth == 0) {
            return at + 1;
        }
    }
    return text.size();
}

std::size_t regularEnd(const std::string& text, std::size_t at) {
    while (at < text.size() && !isBlankOrNul(text[at]) && !isDelimiter(text[at])) ++at;
    return at;
}

std::size_t tokenEnd(const std::string& text, std::size_t begin) {
    const char c = text[begin];
    const char following = begin + 1 < text.size() ? text[begin + 1] : '\0';
    if (c == '(') return stringEnd(text, begin);
    if ((c == '<' && following == '<') || (c == '>' && following == '>')) return begin + 2;
    if (c == '<') {
        const std::size_t close = text.find('>', begin);
        return close == std::string::npos ? text.size() : close + 1;
    }
    if (c == '/') return regularEnd(text, following == '/' ? begin + 2 : begin + 1);
    if (isDelimiter(c)) return begin + 1;
    return regularEnd(text, begin);
}

// Walks the tokens of one part. In the eexec part "LEN RD " is followed
// by LEN bytes of an encrypted charstring, which the walk steps over.
struct Scanner {
    const std::string& text;
    std::size_t at;
    bool charstringData;  // the eexec part's
    Token previous;       // the LEN before an RD
    std::string problem;  // why the walk stopped short, when it did
};

bool is(const std::string& text, const Token& token, const char* word) {
    return text.compare(token.begin, token.end - token.begin, word) == 0;
}

// Digits only, few enough not to overflow.
bool isUnsigned(const std::string& text, const Token& token, std::size_t& value) {
    const std::size_t length = token.end - token.begin;
    if (length == 0 || length > 9) return false;
    value = 0;
    for (std::size_t i = token.begin; i < token.end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    return true;
}

bool isCharstringStart(const std::string& text, const Token& token) {
    return is(text, token, "RD") || is(text, token, "-|");
}

bool isCharstringEnd(const std::string& text, const Token& token) {
    return is(text, token, "ND") || is(text, token, "|-");
}

bool skipCharstringData(Scanner& scanner, const Token& start, std::size_t length) {
    const std::string& text = scanner.text;
    if (start.end >= text.size() || !isBlank(text[start.end]) ||
        text.size() - start.end - 1 < length) {
        scanner.problem = "a charstring cut off";
        return false;
    }
    scanner.at = start.end + 1 + length;
    return true;
}

bool next(Scanner& scanner, Token& token) {
    scanner.at = tokenStart(scanner.text, scanner.at);
    if (scanner.at >= scanner.text.size()) return false;
    token = Token{scanner.at, tokenEnd(scanner.text, scanner.at)};
    scanner.at = token.end;
    std::size_t length = 0;
    if (scanner.charstringData && isCharstringStart(scanner.text, token) &&
        isUnsigned(scanner.text, scanner.previous, length) &&
        !skipCharstringData(scanner, token, length)) {
        return false;
    }
    scanner.previous = token;
    return true;
}

bool nextIs(Scanner& scanner, const char* word) {
    Token token;
    return next(scanner, token) && is(scanner.text, token, word);
}

bool findToken(Scanner& scanner, const char* word, Token& token) {
    while (next(scanner, token)) {
        if (is(scanner.text, token, word)) return true;
    }
    return false;
}

bool isLiteralName(const std::string& text, const Token& token) {
    return token.end - token.begin > 1 && text[token.begin] == '/' && text[token.begin + 1] != '/';
}

std::string literalName(const std::string& text, const Token& token) {
    return text.substr(token.begin + 1, token.end - token.begin - 1);
}

// A stretch of a part replaced, the spans in ascending order.
struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string replacement;
};

std::string edited(const std::string& text, const std::vector<Edit>& edits) {
    std::string result;
    std::size_t copied = 0;
    for (const Edit& edit : edits) {
        result.append(text, copied, edit.begin - copied);
        result += edit.replacement;
        copied = edit.end;
    }
    return result.append(text, copied, std::string::npos);
}

// "dup CODE /name put", with the blanks after it: the stretch that leaves
// the slot to the .notdef of the array's filling loop when it goes.
struct EncodingEntry {
    std::size_t code;
    std::string name;
    Edit removal;
};

bool readEncodingEntry(Scanner& scanner, const Token& dup, std::vector<EncodingEntry>& entries) {
    const std::string& text = scanner.text;
    Token code;
    Token name;
    std::size_t value = 0;
    if (!next(scanner, code) || !isUnsigned(text, code, value) || !next(scanner, name) ||
        !isLiteralName(text, name) || !nextIs(scanner, "put")) {
        scanner.problem = "an Encoding entry not of the form dup CODE /name put";
        return false;
    }
    entries.push_back(
        {value, literalName(text, name), {dup.begin, afterBlanks(text, scanner.at), ""}});
    return true;
}

// The entries between "/Encoding N array" and the "def" that ends it; a
// font that takes StandardEncoding or another named one has none to cut.
bool readEncoding(const std::string& clear, std::vector<EncodingEntry>& entries,
                  std::string& problem) {
    Scanner scanner{clear, 0, false, {}, ""};
    Token token;
    if (!findToken(scanner, "/Encoding", token)) return fail(problem, "no /Encoding");
    std::size_t size = 0;
    if (!next(scanner, token) || !isUnsigned(clear, token, size) || !nextIs(scanner, "array")) {
        return fail(problem, "an Encoding that is not an array");
    }
    int depth = 0;  // the braces of the loop that fills the array with .notdef
    while (next(scanner, token)) {
        if (is(clear, token, "{")) ++depth;
        if (is(clear, token, "}")) --depth;
        if (depth == 0 && is(clear, token, "def")) return true;
        if (depth == 0 && is(clear, token, "dup") && !readEncodingEntry(scanner, token, entries)) {
            return fail(problem, scanner.problem);
        }
    }
    return fail(problem, "the Encoding array cut off");
}

// The clear part with the Encoding entries of the kept codes only; a code
// given twice keeps its last entry, the one in force. The names kept go
// to keptNames.
std::string keptEncoding(const std::string& clear, const std::vector<EncodingEntry>& entries,
                         const std::set<int>& keptCodes, std::set<std::string>& keptNames) {
    std::map<std::size_t, std::size_t> lastEntry;
    for (std::size_t i = 0; i < entries.size(); ++i) lastEntry[entries[i].code] = i;
    std::vector<Edit> removals;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EncodingEntry& entry = entries[i];
        bool kept =
            keptCodes.count(static_cast<int>(entry.code)) != 0 && lastEntry[entry.code] == i;
        if (kept) {
            keptNames.insert(entry.name);
        } else {
            removals.push_back(entry.removal);
        }
    }
    return edited(clear, removals);
}

bool endsWithEexec(const std::string& clear) {
    std::size_t end = clear.size();
    while (end > 0 && isBlankOrNul(clear[end - 1])) --end;
    const std::string word = "eexec";
    return end >= word.size() && clear.compare(end - word.size(), word.size(), word) == 0 &&
           (end == word.size() || isBlank(clear[end - word.size() - 1]));
}

// Reads "/name LEN RD <bytes> ND"; the removal is the entry with the
// blanks after it.
bool readCharstringEntry(Scanner& scanner, const Token& name, std::string& glyph, Edit& removal) {
    const std::string& text = scanner.text;
    Token length;
    Token start;
    Token end;
    std::size_t count = 0;
    bool read = isLiteralName(text, name) && next(scanner, length) &&
                isUnsigned(text, length, count) && next(scanner, start) &&
                isCharstringStart(text, start) && next(scanner, end) && isCharstringEnd(text, end);
    if (!read) {
        if (scanner.problem.empty()) {
            scanner.problem = "a CharStrings entry not of the form /name LEN RD ... ND";
        }
        return false;
    }
    glyph = literalName(text, name);
    removal = Edit{name.begin, afterBlanks(text, end.end), ""};
    return true;
}

// The decrypted eexec part with the CharStrings of the kept names only,
// their count set to how many are left.
bool cutCharStrings(const std::string& plain, const std::set<std::string>& keptNames,
                    std::string& cutPlain, std::string& problem) {
    Scanner scanner{plain, kLeadBytes, true, {}, ""};
    Token token;
    Token count;
    std::size_t declared = 0;
    if (!findToken(scanner, "/CharStrings", token)) {
        return fail(problem, scanner.problem.empty() ? "no /CharStrings" : scanner.problem);
    }
    if (!next(scanner, count) || !isUnsigned(plain, count, declared) || !nextIs(scanner, "dict") ||
        !nextIs(scanner, "dup") || !nextIs(scanner, "begin")) {
        return fail(problem, "CharStrings not begun by COUNT dict dup begin");
    }
    std::vector<Edit> edits = {Edit{count.begin, count.end, ""}};
    std::size_t kept = 0;
    bool notdef = false;
    for (;;) {
        if (!next(scanner, token)) {
            return fail(problem,
                        scanner.problem.empty() ? "the CharStrings cut off" : scanner.problem);
        }
        if (is(plain, token, "end")) break;
        std::string glyph;
        Edit removal;
        if (!readCharstringEntry(scanner, token, glyph, removal)) {
            return fail(problem, scanner.problem);
        }
        if (keptNames.count(glyph) == 0) {
            edits.push_back(removal);
        } else {
            ++kept;
            notdef = notdef || glyph == ".notdef";
        }
    }
    if (!notdef) return fail(problem, "no .notdef among the CharStrings");
    edits[0].replacement = std::to_string(kept);
    cutPlain = edited(plain, edits);
    return true;
}

}  // namespace

bool cutType1Font(const std::string& pfb, const std::set<int>& keptCodes, std::string& cut,
                  std::string& problem) {
    cut.clear();
    problem.clear();
    PfbParts parts;
    if (!splitPfb(pfb, parts, problem)) return false;
    if (!endsWithEexec(parts.clear)) return fail(problem, "no eexec at the end of the clear text");
    if (parts.encrypted.size() < kLeadBytes) return fail(problem, "the eexec part cut off");
    std::vector<EncodingEntry> entries;
    if (!readEncoding(parts.clear, entries, problem)) return false;
    std::set<std::string> keptNames = {".notdef"};
    const std::string clear = keptEncoding(parts.clear, entries, keptCodes, keptNames);
    std::string cutPlain;
    if (!cutCharStrings(eexecDecrypted(parts.encrypted), keptNames, cutPlain, problem)) {
        return false;
    }
    if (!fitsSegment(clear) || !fitsSegment(cutPlain) || !fitsSegment(parts.trailer)) {
        return fail(problem, "too large for a PFB file");
    }
    cut = segment(kTextSegment, clear) + segment(kBinarySegment, eexecEncrypted(cutPlain));
    if (!parts.trailer.empty()) cut += segment(kTextSegment, parts.trailer);
    cut += {static_cast<char>(kSegmentMark), static_cast<char>(kEndSegment)};
    return true;
}
