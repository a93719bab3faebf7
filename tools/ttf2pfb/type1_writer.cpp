#include "ttf2pfb/type1_writer.h"

#include <cmath>
#include <cstdio>

namespace {

std::string number(double value) {
    char text[32];
    if (value == std::floor(value)) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.3f", value);
    }
    return text;
}

std::string number(long value) { return std::to_string(value); }

// A PostScript string literal with the characters that need it escaped.
std::string postScriptString(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

void appendFontInfo(std::string& out, const FontInfo& info) {
    out += "/FontInfo 9 dict dup begin\n";
    out += "/version " + postScriptString(info.version) + " readonly def\n";
    out += "/Notice " + postScriptString(info.notice) + " readonly def\n";
    out += "/FullName " + postScriptString(info.fullName) + " readonly def\n";
    out += "/FamilyName " + postScriptString(info.familyName) + " readonly def\n";
    out += "/Weight " + postScriptString(info.weight) + " readonly def\n";
    out += "/ItalicAngle " + number(info.italicAngle) + " def\n";
    out += std::string("/isFixedPitch ") + (info.fixedPitch ? "true" : "false") + " def\n";
    out += "/UnderlinePosition " + number(info.underlinePosition) + " def\n";
    out += "/UnderlineThickness " + number(info.underlineThickness) + " def\n";
    out += "end readonly def\n";
}

void appendEncoding(std::string& out, const std::array<std::string, 256>& encoding) {
    out += "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
    for (int code = 0; code < 256; ++code) {
        if (encoding[code] != ".notdef")
            out += "dup " + std::to_string(code) + " /" + encoding[code] + " put\n";
    }
    out += "readonly def\n";
}

// Subrs 0 to 3 are the ones the Type 1 format reserves for flex and hint
// replacement; the charstrings call none of them, but some readers expect
// them to be there.
void appendPrivate(std::string& out, const Type1Font& font) {
    out +=
        "dup /Private 9 dict dup begin\n"
        "/RD{string currentfile exch readstring pop}executeonly def\n"
        "/ND{noaccess def}executeonly def\n"
        "/NP{noaccess put}executeonly def\n"
        "/MinFeature{16 16}def\n"
        "/password 5839 def\n"
        "/BlueValues[]def\n";
    if (font.hasUniqueId) out += "/UniqueID " + number(font.uniqueId) + " def\n";
    out +=
        "/Subrs 4 array\n"
        "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
        "dup 1 {\n\t0 1 callothersubr\n\treturn\n\t} NP\n"
        "dup 2 {\n\t0 2 callothersubr\n\treturn\n\t} NP\n"
        "dup 3 {\n\treturn\n\t} NP\n"
        "ND\n";
}

}  // namespace

std::string type1Head(const Type1Font& font) {
    std::string out;
    out.reserve(16 * 1024);
    out += "%!PS-AdobeFont-1.0: " + font.fontName + " " + font.info.version + "\n";
    out += "%%Title: " + font.fontName + "\n";
    out += "12 dict begin\n";
    appendFontInfo(out, font.info);
    out += "/FontName /" + font.fontName + " def\n";
    appendEncoding(out, font.encoding);
    out += "/PaintType 0 def\n/FontType 1 def\n";
    out += "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n";
    const IntBox& b = font.bbox;
    out += "/FontBBox {" + number(b.xMin) + " " + number(b.yMin) + " " + number(b.xMax) + " " +
           number(b.yMax) + "} readonly def\n";
    if (font.hasUniqueId) out += "/UniqueID " + number(font.uniqueId) + " def\n";
    out += "currentdict end\ncurrentfile eexec\n";
    appendPrivate(out, font);
    out += "2 index /CharStrings " + std::to_string(font.charStringCount) + " dict dup begin\n";
    return out;
}

std::string type1Tail() {
    // t1asm puts the 512 zeros in front of the clear-text cleartomark, which
    // partial downloaders (dvips, pdfTeX) look for to end the font.
    return "end\nend\nreadonly put\nnoaccess put\n"
           "dup /FontName get exch definefont pop\n"
           "mark currentfile closefile\ncleartomark\n";
}
