#include "maps/font_definition.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/run_layout.h"
#include "platform/console.h"
#include "platform/filesystem.h"
#include "subfonts/plane_scheme.h"

namespace {

const char* const kCreditLine =
    "% created by the hzplanes maintainers <maintainers@hzplanes.invalid>\n";

// What tells the CJK package's encodings apart in their font definition
// files: the encoding's name and the three comment lines about it.
struct CjkEncoding {
    const char* name;       // C19, C10 or C70
    const char* fileStem;   // its font definition files start so
    const char* directory;  // where the package looks for them
    const char* characters;
    const char* characterSet;
    const char* fontEncoding;
};

const CjkEncoding kGbk{"C19",
                       "c19",
                       kGbFontDefinitions,
                       "% Chinese characters (extension of GB 2312)\n",
                       "% character set: GBK\n",
                       "% font encoding: CJK (extended)\n\n"};
const CjkEncoding kGb2312{"C10",
                          "c10",
                          kGbFontDefinitions,
                          "% Chinese characters\n",
                          "% character set: GB 2312\n",
                          "% font encoding: CJK (standard)\n\n"};
const CjkEncoding kUnicode{"C70",
                           "c70",
                           kUnicodeFontDefinitions,
                           "% Chinese characters (Unicode)\n",
                           "% character set: Unicode\n",
                           "% font encoding: CJK (Unicode)\n\n"};

// The series and shapes every font definition file declares; the
// slanted ones name the slanted subfonts.
struct DeclaredShape {
    const char* series;
    const char* shape;
};

const DeclaredShape kDeclaredShapes[] = {{"m", "n"},  {"bx", "n"},  {"m", "it"},
                                         {"bx", "it"}, {"m", "sl"}, {"bx", "sl"}};

const CjkEncoding* encodingOf(const RunSettings& settings) {
    switch (planeSchemeOf(settings)) {
        case PlaneScheme::unicode:
            return &kUnicode;
        case PlaneScheme::compactGbk:
            return &kGbk;
        case PlaneScheme::compact:
            return &kGb2312;
        default:
            return nullptr;
    }
}

// The bold-extended shapes name the same subfonts through CJKb, whose only
// use is to let the last argument switch on the package's overprinting bold:
// under CJK the macro it defines would be shared with the medium shape.
std::string fontShape(const CjkEncoding& encoding, const std::string& key, const char* series,
                      const char* shape, const std::string& family) {
    bool bold = series[0] == 'b';
    return std::string("\\DeclareFontShape{") + encoding.name + "}{" + key + "}{" + series + "}{" +
           shape + "}{<-> " + (bold ? "CJKb" : "CJK") + " * " + family + "}{" +
           (bold ? "\\CJKbold" : "") + "}\n";
}

// Either definition file of an encoding, opened in the package's folder
// with the head the package's own files have.
OutputFile openDefinitionFile(const CjkEncoding& encoding, const std::string& fileName) {
    OutputFile file =
        openOutputFile(std::string(encoding.directory) + "/" + fileName, OpenMode::write);
    writeOutput(file, "% This is the file " + fileName + " of the CJK package\n");
    writeOutput(file, "% for using Asian logographs (Chinese/Japanese/Korean) with LaTeX2e\n");
    writeOutput(file, kCreditLine);
    return file;
}

void writeDefinitionFile(const CjkEncoding& encoding, const RunSettings& settings) {
    const std::string& key = settings.faceKey;
    const std::string uprightFamily = familyName(settings);
    const std::string slanted = uprightFamily + "sl";
    const std::string fileName = encoding.fileStem + key + kFontDefinitionExtension;
    OutputFile fd = openDefinitionFile(encoding, fileName);
    writeOutput(fd, "% Version 4.3.0 (20-Jun-1999)\n\n");
    writeOutput(fd, "\\def\\fileversion{4.3.0}\n");
    writeOutput(fd, "\\def\\filedate{1999/06/20}\n\n");
    writeOutput(fd, "% \\ProvidesFile{" + fileName + "}[\\filedate\\space\\fileversion]\n");
    writeOutput(fd, encoding.characters);
    writeOutput(fd, encoding.characterSet);
    writeOutput(fd, encoding.fontEncoding);
    writeOutput(fd, std::string("\\DeclareFontFamily{") + encoding.name + "}{" + key + "}{}\n");
    for (const DeclaredShape& declared : kDeclaredShapes) {
        const bool upright = declared.shape[0] == 'n';
        writeOutput(fd, fontShape(encoding, key, declared.series, declared.shape,
                                  upright ? uprightFamily : slanted));
    }
    writeOutput(fd, "\n\\endinput\n");
    closeOutputFile(fd);
}


// A length of the 1000-unit em as TeX reads it: ".88em", "1em".
std::string emLength(int thousandths) {
    std::string text = thousandths < 0 ? "-" : "";
    const int value = thousandths < 0 ? -thousandths : thousandths;
    if (value >= 1000) text += std::to_string(value / 1000);
    int rest = value % 1000;
    if (rest != 0) {
        std::string digits = std::to_string(1000 + rest).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    if (value == 0) text += "0";
    return text + "em";
}

// The package's own fonts' values, for a font whose tables tell no em box.
constexpr int kDefaultHeight = 880;
constexpr int kDefaultOffset = 600;

// CJKvert turns each glyph, boxed to height and the depth to fullheight,
// so that across the line its em comes to lie from (height - depth) / 2 -
// offset to an em above that. With offset half the em box's height that
// is the em box of an upright glyph, from -depth to height: the column
// sits where the line of the same glyphs would, centred on it.
void writeColumnMetrics(OutputFile& fdx, const VerticalForms& forms) {
    const int height = forms.emBoxKnown ? forms.emTop : kDefaultHeight;
    const int offset = forms.emBoxKnown ? (forms.emTop - forms.emBottom) / 2 : kDefaultOffset;
    writeOutput(fdx, "\\CJKvdef{fullheight}{1em}\n");
    writeOutput(fdx, "\\CJKvdef{height}{" + emLength(height) + "}\n");
    writeOutput(fdx, "\\CJKvdef{offset}{" + emLength(offset) + "}\n");
}

// One replacement in every declared shape: the upright medium one defines
// it, the others share its macro, in which \selectfont finds the shape's
// own vertical subfont.
void writeReplacement(OutputFile& fdx, const std::string& plane, const VerticalReplacement& form,
                      std::size_t code) {
    const std::string place = plane + "/" + std::to_string(form.slot);
    const std::string first =
        std::string(kDeclaredShapes[0].series) + "/" + kDeclaredShapes[0].shape + "/" + place;
    writeOutput(fdx, "\\CJKvdef{" + first + "}{\\def\\CJK@plane{" + kVerticalPlane +
                         "}\\selectfont\\CJKsymbol{" + std::to_string(code) + "}}\n");
    for (const DeclaredShape& declared : kDeclaredShapes) {
        const std::string name = std::string(declared.series) + "/" + declared.shape + "/" + place;
        if (name != first) writeOutput(fdx, "\\CJKvlet{" + name + "}{" + first + "}\n");
    }
}

// The UTF-16 of a character in a CMap's hexadecimal string.
std::string utf16Hex(char32_t character) {
    char text[16];
    if (character <= 0xFFFF) {
        std::snprintf(text, sizeof text, "<%04X>", static_cast<unsigned>(character));
    } else {
        const unsigned value = static_cast<unsigned>(character) - 0x10000;
        std::snprintf(text, sizeof text, "<%04X%04X>", 0xD800 + (value >> 10),
                      0xDC00 + (value & 0x3FF));
    }
    return text;
}

// A CMap's words, each followed by \space: the file may be read with its
// blanks ignored (as LaTeX reads font definitions), and \pdfobj expands.
std::string cmapWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += word + "\\space ";
    return text;
}

// CMaps take at most 100 entries a beginbfchar.
constexpr std::size_t kBfcharRun = 100;

std::string cmapText(const std::string& name, const VerticalForms& forms) {
    std::string text = cmapWords({"/CIDInit", "/ProcSet", "findresource", "begin", "12", "dict",
                                  "begin", "begincmap", "/CIDSystemInfo", "<<", "/Registry",
                                  "(TeX)", "/Ordering", "(" + name + ")", "/Supplement", "0",
                                  ">>", "def", "/CMapName", "/TeX-" + name + "-0", "def", "1",
                                  "begincodespacerange", "<00>", "<FF>", "endcodespacerange"});
    const std::vector<VerticalReplacement>& all = forms.replacements;
    for (std::size_t start = 0; start < all.size(); start += kBfcharRun) {
        const std::size_t end = std::min(all.size(), start + kBfcharRun);
        text += "%\n    " + cmapWords({std::to_string(end - start), "beginbfchar"});
        for (std::size_t code = start; code < end; ++code) {
            char source[8];
            std::snprintf(source, sizeof source, "<%02X>", static_cast<unsigned>(code));
            text += cmapWords({source, utf16Hex(all[code].character)});
        }
        text += cmapWords({"endbfchar"});
    }
    return text + "%\n    " +
           cmapWords({"endcmap", "CMapName", "currentdict", "/CMap", "defineresource", "pop",
                      "end", "end"});
}

// CJKutf8 gives pdfTeX's fonts of the Unicode planes a ToUnicode CMap of
// their own code points, and leaves one for the plane "v" to this hook:
// without it a copied vertical form is text of no character. The CMap
// goes into the PDF once, each font of the plane points to it.
void writeToUnicodeHook(OutputFile& fdx, const RunSettings& settings, const VerticalForms& forms) {
    const std::string name = settings.faceKey + kVerticalPlane;
    const std::string object = "\\csname CJK@CMap@" + name + "\\endcsname";
    writeOutput(fdx, "\n\\expandafter\\gdef\\csname CJK@cmap@" + name + "\\endcsname{%\n");
    writeOutput(fdx, "  \\expandafter\\ifx" + object + "\\relax\n");
    writeOutput(fdx, "    \\immediate\\pdfobj stream {" + cmapText(name, forms) + "}%\n");
    writeOutput(fdx, "    \\expandafter\\xdef" + object + "{\\the\\pdflastobj}%\n");
    writeOutput(fdx, "  \\fi\n");
    writeOutput(fdx, "  \\pdffontattr\\font@name{/ToUnicode\\space " + object +
                         "\\space 0\\space R}}\n");
}

void writeExtendedDefinitionFile(const CjkEncoding& encoding, const RunSettings& settings,
                                 const VerticalForms& forms) {
    const std::string fileName = encoding.fileStem + settings.faceKey + kExtendedDefinitionExtension;
    OutputFile fdx = openDefinitionFile(encoding, fileName);
    writeOutput(fdx, "%\n% Vertical writing with CJKvert: every glyph turned into the column\n");
    writeOutput(fdx, "% fills one em of it, and the characters below take their forms from\n");
    writeOutput(fdx, "% the subfont " + familyName(settings) + kVerticalPlane + ".\n\n");
    writeColumnMetrics(fdx, forms);
    if (!forms.replacements.empty()) writeOutput(fdx, "\n");
    for (std::size_t code = 0; code < forms.replacements.size(); ++code) {
        const VerticalReplacement& form = forms.replacements[code];
        writeReplacement(fdx, planeSuffix(settings, form.plane), form, code);
    }
    if (settings.unicode && !forms.replacements.empty()) writeToUnicodeHook(fdx, settings, forms);
    writeOutput(fdx, "\n\\endinput\n");
    closeOutputFile(fdx);
}

}  // namespace

bool writeFontDefinition(const RunSettings& settings) {
    const CjkEncoding* encoding = encodingOf(settings);
    if (encoding) writeDefinitionFile(*encoding, settings);
    return encoding != nullptr;
}

std::string noFontDefinitionNote(const RunSettings& settings) {
    return messageAbout(familyName(settings),
                        "no .fd written: its planes are numbered by lead byte, which no "
                        "encoding of the CJK package follows (-c -gbk makes the planes of its "
                        "GBK encoding C19, -c those of its GB encoding C10)");
}

void writeExtendedDefinition(const RunSettings& settings, const VerticalForms& forms) {
    const CjkEncoding* encoding = encodingOf(settings);
    if (encoding) writeExtendedDefinitionFile(*encoding, settings, forms);
}
