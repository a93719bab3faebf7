#include "maps/font_definition.h"

#include <string>

#include "platform/filesystem.h"

namespace {

const char* const kCreditLine =
    "% created by the hzplanes maintainers <maintainers@hzplanes.invalid>\n";

std::string fontShape(const std::string& key, const char* series, const char* shape,
                      const char* command, const std::string& family) {
    return "\\DeclareFontShape{C19}{" + key + "}{" + series + "}{" + shape + "}{<-> " + command +
           " * " + family + "}{}\n";
}

}  // namespace

void writeFontDefinition(const RunSettings& settings) {
    const std::string& key = settings.faceKey;
    const std::string upright = settings.namePrefix + key;
    const std::string slanted = upright + "sl";
    OutputFile fd = openOutputFile("tex/latex/CJK/GB/c19" + key + ".fd", OpenMode::write);
    writeOutput(fd, "% This is the file c19" + key + ".fd of the CJK package\n");
    writeOutput(fd, "% for using Asian logographs (Chinese/Japanese/Korean) with LaTeX2e\n");
    writeOutput(fd, kCreditLine);
    writeOutput(fd, "% Version 4.3.0 (20-Jun-1999)\n\n");
    writeOutput(fd, "\\def\\fileversion{4.3.0}\n");
    writeOutput(fd, "\\def\\filedate{1999/06/20}\n\n");
    writeOutput(fd, "% \\ProvidesFile{c19" + key + ".fd}[\\filedate\\space\\fileversion]\n");
    writeOutput(fd, "% Chinese characters (extension of GB 2312)\n");
    writeOutput(fd, "% character set: GBK\n");
    writeOutput(fd, "% font encoding: CJK (extended)\n\n");
    writeOutput(fd, "\\DeclareFontFamily{C19}{" + key + "}{}\n");
    writeOutput(fd, fontShape(key, "m", "n", "CJK", upright));
    writeOutput(fd, fontShape(key, "bx", "n", "CJKb", upright));
    writeOutput(fd, fontShape(key, "m", "it", "CJK", slanted));
    writeOutput(fd, fontShape(key, "bx", "it", "CJKb", slanted));
    writeOutput(fd, fontShape(key, "m", "sl", "CJK", slanted));
    writeOutput(fd, fontShape(key, "bx", "sl", "CJKb", slanted));
    writeOutput(fd, "\n\\endinput\n");
    closeOutputFile(fd);
}
