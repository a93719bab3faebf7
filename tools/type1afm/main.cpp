// type1afm: writes X.afm, the metrics of the Type 1 font X.pfb.
#include <cstdio>

#include "common/files.h"
#include "common/version.h"
#include "type1afm/afm_writer.h"
#include "type1afm/font_metrics.h"

int main(int argc, char** argv) {
    if (printVersionIfAsked(argc, argv, "type1afm")) return 0;
    if (argc != 2) {
        std::fprintf(stderr, "usage: type1afm FONT.pfb\n");
        return 2;
    }
    std::string path = argv[1];
    // Given X.afm, the output path would equal the input path and the metrics would overwrite the
    // file being read.
    if (afmPathFor(path) == path) {
        std::fprintf(stderr, "type1afm: %s: already named like the metrics file\n", path.c_str());
        return 2;
    }
    FontMetrics metrics;
    std::string error;
    std::string afm;
    bool ok = readFontMetrics(path, metrics, error);
    if (ok) afm = afmText(metrics);
    // A failed read skips the writing, so error still holds the reader's reason and no metrics
    // file is written. Status 1 means such a failure, 2 a wrong command line.
    if (!ok || !writeOutputFiles({{afmPathFor(path), {afm}}}, error)) {
        std::fprintf(stderr, "type1afm: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
