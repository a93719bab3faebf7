// ttf2pfb: one plane of a GB 2312 or GBK TrueType/OpenType font, or one
// Unicode block of it, as a Type 1 font in t1asm's text form, plus its
// encoding file; or the list of the Unicode blocks the font can fill.
#include <cstdio>

#include "common/files.h"
#include "common/version.h"
#include "ttf2pfb/options.h"
#include "ttf2pfb/plane_font.h"

int main(int argc, char** argv) {
    if (printVersionIfAsked(argc, argv, "ttf2pfb")) return 0;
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
    if (options.listBlocks || options.listVertical) {
        std::string listing;
        bool listed = options.listBlocks ? listBlocks(options, listing, error)
                                         : listVerticalForms(options, listing, error);
        if (listed && writeStandardOutput(listing, error)) return 0;
        std::fprintf(stderr, "ttf2pfb: %s\n", error.c_str());
        return 1;
    }
    PlaneFiles files;
    bool ok = options.vertical ? convertVerticalFont(options, files, error)
                               : convertPlane(options, files, error);
    if (ok) {
        std::vector<OutputFile> outputs{
            {options.outputPath, {files.fontHead, textOf(files.charStrings), files.fontTail}},
            {encodingPath(options.outputPath), {files.encodingText}}};
        ok = writeOutputFiles(outputs, error);
    }
    if (!ok) {
        std::fprintf(stderr, "ttf2pfb: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
