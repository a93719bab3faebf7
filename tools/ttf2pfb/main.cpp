// ttf2pfb: one plane of a GB 2312 or GBK TrueType/OpenType font as a
// Type 1 font in t1asm's text form, plus its encoding file.
#include <cstdio>

#include "common/files.h"
#include "ttf2pfb/options.h"
#include "ttf2pfb/plane_font.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "%s\n", usageText());
        return 2;
    }
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "ttf2pfb: %s\n", error.c_str());
        return 2;
    }
    PlaneFiles files;
    std::vector<OutputFile> outputs(2);
    bool ok = convertPlane(options, files, error);
    if (ok) {
        outputs[0] = {options.outputPath, std::move(files.fontText)};
        outputs[1] = {encodingPath(options.outputPath), {std::move(files.encodingText)}};
        ok = writeOutputFiles(outputs, error);
    }
    if (!ok) {
        std::fprintf(stderr, "ttf2pfb: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
