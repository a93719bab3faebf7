#include "type1afm/native_reader.h"

#include <cmath>
#include <map>

#include "type1afm/type1_charstring.h"
#include "type1afm/type1_program.h"

namespace {

struct ClearTextEntries {
    std::array<std::string_view, 256> encoding;
    bool matrixOk = false;
    bool encodingOk = false;
};

bool isWord(const Token& t, const char* word) {
    return t.kind == TokenKind::Word && t.text == word;
}

// "[0.001 0 0 0.001 0 0]": anything else would need scaling this reader
// leaves to FreeType.
bool readMatrix(TokenScanner& scanner) {
    const double unit[6] = {0.001, 0, 0, 0.001, 0, 0};
    Token t = nextToken(scanner);
    if (t.kind != TokenKind::Other || (t.text != "[" && t.text != "{")) return false;
    for (double expected : unit) {
        t = nextToken(scanner);
        if (t.kind != TokenKind::Number || std::fabs(t.number - expected) > 1e-9) return false;
    }
    return true;
}

// "256 array 0 1 255 {1 index exch /.notdef put} for dup 32 /a put ...
// readonly def"
bool readEncoding(TokenScanner& scanner, std::array<std::string_view, 256>& encoding) {
    Token t = nextToken(scanner);
    if (t.kind != TokenKind::Number) return false;  // StandardEncoding and the like
    encoding.fill(".notdef");
    Token previous[3];
    for (t = nextToken(scanner); t.kind != TokenKind::End && !isWord(t, "def");
         t = nextToken(scanner)) {
        if (isWord(t, "put") && isWord(previous[0], "dup") &&
            previous[1].kind == TokenKind::Number && previous[2].kind == TokenKind::LiteralName &&
            previous[1].number >= 0 && previous[1].number < 256) {
            encoding[static_cast<int>(previous[1].number)] = previous[2].text;
        }
        previous[0] = previous[1];
        previous[1] = previous[2];
        previous[2] = t;
    }
    return t.kind != TokenKind::End;
}

bool readClearText(std::string_view text, FontMetrics& metrics, ClearTextEntries& entries) {
    TokenScanner scanner{text};
    for (Token t = nextToken(scanner); t.kind != TokenKind::End; t = nextToken(scanner)) {
        if (t.kind != TokenKind::LiteralName) continue;
        std::string_view key = t.text;
        if (key == "FontMatrix") {
            entries.matrixOk = readMatrix(scanner);
            continue;
        }
        if (key == "Encoding") {
            entries.encodingOk = readEncoding(scanner, entries.encoding);
            continue;
        }
        Token value = nextToken(scanner);
        std::string* text = key == "version"      ? &metrics.info.version
                            : key == "Notice"     ? &metrics.info.notice
                            : key == "FullName"   ? &metrics.info.fullName
                            : key == "FamilyName" ? &metrics.info.familyName
                            : key == "Weight"     ? &metrics.info.weight
                                                  : nullptr;
        if (text && value.kind == TokenKind::String) *text = stringValue(value);
        if (key == "FontName" && value.kind == TokenKind::LiteralName)
            metrics.fontName = value.text;
        if (key == "ItalicAngle" && value.kind == TokenKind::Number)
            metrics.info.italicAngle = value.number;
        if (key == "isFixedPitch") metrics.info.fixedPitch = isWord(value, "true");
        if (key == "UnderlinePosition" && value.kind == TokenKind::Number)
            roundedMetric(value.number, metrics.info.underlinePosition);
        if (key == "UnderlineThickness" && value.kind == TokenKind::Number)
            roundedMetric(value.number, metrics.info.underlineThickness);
        if (key == "FontType" && !(value.kind == TokenKind::Number && value.number == 1))
            return false;
    }
    return entries.matrixOk && entries.encodingOk && !metrics.fontName.empty();
}

// The parts of the private text that metrics need, still encrypted.
struct PrivateEntries {
    int lenIV = 4;
    std::vector<std::string_view> subrs;
    std::vector<std::pair<std::string_view, std::string_view>> charStrings;  // name, charstring
};

// The tokens before a Binary one: "/name length RD" in CharStrings,
// "dup index length RD" in Subrs.
bool readPrivate(std::string_view text, PrivateEntries& entries) {
    TokenScanner scanner{text};
    Token before[3];  // before[2] is the latest
    bool inCharStrings = false;
    for (Token t = nextToken(scanner); t.kind != TokenKind::End; t = nextToken(scanner)) {
        if (t.kind == TokenKind::LiteralName && t.text == "lenIV") {
            Token value = nextToken(scanner);
            // -1 leaves the charstrings unencrypted; more than a charstring
            // holds leaves none of it.
            if (value.kind != TokenKind::Number || value.number < -1 || value.number > 65535)
                return false;
            entries.lenIV = static_cast<int>(value.number);
        } else if (t.kind == TokenKind::LiteralName && t.text == "CharStrings") {
            inCharStrings = true;
        } else if (t.kind == TokenKind::Binary && inCharStrings) {
            if (before[1].kind != TokenKind::LiteralName) return false;
            entries.charStrings.emplace_back(before[1].text, t.text);
        } else if (t.kind == TokenKind::Binary) {
            if (!isWord(before[0], "dup") || before[1].kind != TokenKind::Number) return false;
            if (before[1].number < 0 || before[1].number > 65535) return false;
            auto index = static_cast<size_t>(before[1].number);
            if (entries.subrs.size() <= index) entries.subrs.resize(index + 1);
            entries.subrs[index] = t.text;
        } else if (inCharStrings && isWord(t, "end")) {
            break;
        }
        before[0] = before[1];
        before[1] = before[2];
        before[2] = t;
    }
    return inCharStrings;
}

// The charstrings lie in the private text, which is ours to overwrite:
// each is decrypted where it stands.
std::string_view decryptedInPlace(std::string_view cipher, int lenIV) {
    char* data = const_cast<char*>(cipher.data());
    return {data, decryptCharstring(data, cipher.size(), lenIV)};
}

// Why a glyph can't be read at all, for the one-line message; null when
// it can.
const char* refusal(CharstringOutcome outcome) {
    switch (outcome) {
        case CharstringOutcome::TooDeep:
            return "Subrs nested deeper than 10 levels";
        case CharstringOutcome::TooCostly:
            return "charstring too costly to run (Subrs calling each other too often)";
        case CharstringOutcome::Broken:
            return "broken charstring";
        default:
            return nullptr;
    }
}

// Every glyph is run even when one already leaves the font to FreeType:
// FreeType has no bound on the work of a charstring, so none may reach it
// that this reader did not see end. A broken one is refused too, as
// FreeType might run on past the fault into work this reader never saw.
NativeOutcome measure(const PrivateEntries& entries, FontGlyphs& glyphs, std::string& reason) {
    std::vector<std::string_view> subrs;
    subrs.reserve(entries.subrs.size());
    for (std::string_view subr : entries.subrs)
        subrs.push_back(decryptedInPlace(subr, entries.lenIV));
    glyphs.byIndex.clear();
    glyphs.byIndex.reserve(entries.charStrings.size() + 1);
    glyphs.byIndex.emplace_back();  // .notdef goes first, as in FreeType
    glyphs.byIndex[0].name = ".notdef";
    NativeOutcome result = NativeOutcome::Measured;
    long budget = kFontWork;
    CharstringGlyph outline;
    for (const auto& entry : entries.charStrings) {
        CharstringOutcome ran =
            runCharstring(decryptedInPlace(entry.second, entries.lenIV), subrs, outline, budget);
        bool notdef = entry.first == ".notdef";
        if (!notdef) glyphs.byIndex.emplace_back();
        MeasuredGlyph& glyph = notdef ? glyphs.byIndex[0] : glyphs.byIndex.back();
        glyph.name = entry.first;
        if (ran == CharstringOutcome::Measured &&
            !setMeasurement(glyph, outline.width, outline.box)) {
            reason = "glyph " + std::string(entry.first) + ": coordinates out of range";
            return NativeOutcome::Refused;
        }
        if (const char* why = refusal(ran)) {
            reason = "glyph " + std::string(entry.first) + ": " + why;
            return NativeOutcome::Refused;
        }
        if (ran != CharstringOutcome::Measured) result = NativeOutcome::LeaveToFreeType;
    }
    return result;
}

}  // namespace

NativeOutcome readType1Natively(std::string& bytes, FontMetrics& metrics, FontGlyphs& glyphs,
                                std::string& reason) {
    Type1Program program;
    ClearTextEntries clear;
    PrivateEntries privateDict;
    FontMetrics read;
    if (!splitType1Program(bytes, program)) {
        reason = "not a Type 1 font program (PFB or PFA)";
        return NativeOutcome::Refused;
    }
    if (!readPrivate({program.privateText, program.privateSize}, privateDict)) {
        reason = "the private part of the font can't be read";
        return NativeOutcome::Refused;
    }
    bool clearTextOk = readClearText(program.clearText, read, clear);
    // FreeType numbers the glyphs in CharStrings order but swaps .notdef
    // into place 0; the reader must agree for the unencoded glyphs' order.
    auto& cs = privateDict.charStrings;
    for (size_t i = 1; i < cs.size(); ++i)
        if (cs[i].first == ".notdef") std::swap(cs[0], cs[i]);
    NativeOutcome measured = measure(privateDict, glyphs, reason);
    if (measured != NativeOutcome::Measured) return measured;
    if (!clearTextOk) return NativeOutcome::LeaveToFreeType;
    std::map<std::string_view, int> indexOf;
    for (size_t i = 0; i < glyphs.byIndex.size(); ++i)
        indexOf.emplace(glyphs.byIndex[i].name, static_cast<int>(i));
    for (int code = 0; code < 256; ++code) {
        auto found = indexOf.find(clear.encoding[code]);
        glyphs.indexOfCode[code] = found == indexOf.end() ? 0 : found->second;
    }
    metrics = read;
    return NativeOutcome::Measured;
}
