// glyphpage: writes the typesetting tests' page and checks what the TeX
// drivers made of it.
//
//   glyphpage tex-cjk  TABLE FACE OUT.tex
//   glyphpage tex-gb   TABLE FACE OUT.tex
//   glyphpage tex-utf8 TABLE FACE OUT.tex
//   glyphpage tex-raw  TABLE UPRIGHT_FAMILY SLANTED_FAMILY OUT.tex
//   glyphpage planes   TABLE KIND
//   glyphpage check    TABLE KIND PAGE.pgm FONT.ttf DPI
//                     [--face N] [--slants-upright] [--search PX] [--verbose]
//                     [--negative] [--shift PX] [--rotate N]
// --face N: the face of a collection the page must show (default 0).
// --search PX: look for each glyph up to PX pixels from its place (default
// 1; bitmap fonts need more).
// --negative turns the check into a self-test of its tolerance: with the
// expected origins moved by PX pixels (both axes) from where each cell's
// glyph was found, or every cell expecting the glyph N table entries on, no
// cell may pass.
//   glyphpage text     TABLE KIND TEXT.txt
// KIND: cjk, gb, raw or utf8, the page that tex-KIND writes. A utf8 page
// takes a table of Unicode values alone; the others need GBK codes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "page_check.h"
#include "page_layout.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: glyphpage tex-cjk|tex-gb|tex-utf8 TABLE FACE OUT | tex-raw TABLE UP SL OUT"
                 " | planes TABLE KIND | check TABLE KIND PGM FONT DPI [opts]"
                 " | text TABLE KIND TXT\n");
    return 2;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "glyphpage: %s: cannot write\n", path.c_str());
        return false;
    }
    return true;
}

bool parseKind(const std::string& word, PageKind* kind) {
    if (word == "cjk")
        *kind = PageKind::Cjk;
    else if (word == "gb")
        *kind = PageKind::CjkGb;
    else if (word == "raw")
        *kind = PageKind::Raw;
    else if (word == "utf8")
        *kind = PageKind::Utf8;
    else
        return false;
    return true;
}

bool parseCheckOptions(const std::vector<std::string>& args, size_t from, CheckOptions* o) {
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--slants-upright")
            o->slantsUpright = true;
        else if (a == "--verbose")
            o->verbose = true;
        else if (a == "--negative")
            o->negative = true;
        else if (a == "--shift" && i + 1 < args.size())
            o->shiftPx = std::atof(args[++i].c_str());
        else if (a == "--rotate" && i + 1 < args.size())
            o->rotate = size_t(std::atol(args[++i].c_str()));
        else if (a == "--search" && i + 1 < args.size())
            o->searchPx = std::atof(args[++i].c_str());
        else if (a == "--face" && i + 1 < args.size())
            o->face = std::atol(args[++i].c_str());
        else
            return false;
    }
    return true;
}

int run(const std::vector<std::string>& args) {
    if (args.size() < 3) return usage();
    const std::string& command = args[0];
    std::vector<GlyphEntry> table;
    std::string error;
    if (!readGlyphTable(args[1], &table, &error)) {
        std::fprintf(stderr, "glyphpage: %s\n", error.c_str());
        return 2;
    }
    PageKind kind;
    bool tex = command.compare(0, 4, "tex-") == 0;
    if (!parseKind(tex ? command.substr(4) : args[2], &kind)) return usage();
    if (!tableFits(kind, table, &error)) {
        std::fprintf(stderr, "glyphpage: %s: %s\n", args[1].c_str(), error.c_str());
        return 2;
    }
    PageLayout layout = makeLayout(kind, table.size());
    if (tex && kind == PageKind::Raw && args.size() == 5)
        return writeFile(args[4], rawDocument(layout, table, args[2], args[3])) ? 0 : 2;
    if (tex && kind != PageKind::Raw && args.size() == 4)
        return writeFile(args[3], cjkDocument(layout, table, args[2])) ? 0 : 2;
    if (tex) return usage();
    if (command == "planes" && args.size() == 3) {
        std::printf("%zu\n", planeCount(layout, table));
        return 0;
    }
    int result = -1;
    if (command == "check" && args.size() >= 6) {
        CheckOptions options;
        options.dpi = std::atof(args[5].c_str());
        if (options.dpi <= 0 || !parseCheckOptions(args, 6, &options) || options.searchPx < 0)
            return usage();
        result = checkPage(layout, table, args[3], args[4], options, &error);
    } else if (command == "text" && args.size() == 4) {
        result = checkText(layout, table, args[3], &error);
    } else {
        return usage();
    }
    if (result < 0) {
        std::fprintf(stderr, "glyphpage: %s\n", error.c_str());
        return 2;
    }
    return result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
