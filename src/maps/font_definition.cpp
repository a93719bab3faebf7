#include "maps/font_definition.h"

#include <string>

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

void writeDefinitionFile(const CjkEncoding& encoding, const RunSettings& settings) {
    const std::string& key = settings.faceKey;
    const std::string upright = familyName(settings);
    const std::string slanted = upright + "sl";
    const std::string fileName = encoding.fileStem + key + kFontDefinitionExtension;
    OutputFile fd =
        openOutputFile(std::string(encoding.directory) + "/" + fileName, OpenMode::write);
    writeOutput(fd, "% This is the file " + fileName + " of the CJK package\n");
    writeOutput(fd, "% for using Asian logographs (Chinese/Japanese/Korean) with LaTeX2e\n");
    writeOutput(fd, kCreditLine);
    writeOutput(fd, "% Version 4.3.0 (20-Jun-1999)\n\n");
    writeOutput(fd, "\\def\\fileversion{4.3.0}\n");
    writeOutput(fd, "\\def\\filedate{1999/06/20}\n\n");
    writeOutput(fd, "% \\ProvidesFile{" + fileName + "}[\\filedate\\space\\fileversion]\n");
    writeOutput(fd, encoding.characters);
    writeOutput(fd, encoding.characterSet);
    writeOutput(fd, encoding.fontEncoding);
    writeOutput(fd, std::string("\\DeclareFontFamily{") + encoding.name + "}{" + key + "}{}\n");
    writeOutput(fd, fontShape(encoding, key, "m", "n", upright));
    writeOutput(fd, fontShape(encoding, key, "bx", "n", upright));
    writeOutput(fd, fontShape(encoding, key, "m", "it", slanted));
    writeOutput(fd, fontShape(encoding, key, "bx", "it", slanted));
    writeOutput(fd, fontShape(encoding, key, "m", "sl", slanted));
    writeOutput(fd, fontShape(encoding, key, "bx", "sl", slanted));
    writeOutput(fd, "\n\\endinput\n");
    closeOutputFile(fd);
}

}  // namespace

bool writeFontDefinition(const RunSettings& settings) {
    switch (planeSchemeOf(settings)) {
        case PlaneScheme::unicode:
            writeDefinitionFile(kUnicode, settings);
            return true;
        case PlaneScheme::compactGbk:
            writeDefinitionFile(kGbk, settings);
            return true;
        case PlaneScheme::compact:
            writeDefinitionFile(kGb2312, settings);
            return true;
        default:
            return false;
    }
}

std::string noFontDefinitionNote(const RunSettings& settings) {
    return messageAbout(familyName(settings),
                        "no .fd written: its planes are numbered by lead byte, which no "
                        "encoding of the CJK package follows (-c -gbk makes the planes of its "
                        "GBK encoding C19, -c those of its GB encoding C10)");
}
