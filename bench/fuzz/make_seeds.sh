#!/bin/sh
# Writes the seed corpus of every fuzz target from the test fixtures:
#   bench/fuzz/make_seeds.sh BUILD_DIR OUT_DIR
# OUT_DIR/TARGET/ gets small inputs: the converter tests' fonts (made by
# their FontForge script), a plane of one of them as ttf2pfb and t1asm
# make it (PFB and PFA), face files and ftdump reports.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
out=$2
mkdir -p "$out/ttf2pfb_glyphs" "$out/type1afm_reader" "$out/face_file" "$out/probe_report" "$out/block_list" \
    "$out/dvi_codes" "$out/type1_cut"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if command -v fontforge >/dev/null; then
    fontforge -quiet -lang=py -script "$top/tests/converters/make_test_fonts.py" "$work" >/dev/null 2>&1 || true
fi
for font in "$work"/*.ttf "$work"/*.otf "$work"/*.ttc; do
    [ -f "$font" ] && cp "$font" "$out/ttf2pfb_glyphs/"
done

ttf2pfb=$build/tools/ttf2pfb
if [ -x "$ttf2pfb" ] && [ -f "$work/quad.ttf" ] && command -v t1asm >/dev/null; then
    # Compact GBK plane 1 holds the test glyphs: curves, a composite, an
    # empty glyph.
    "$ttf2pfb" -a -pid 3 -eid 1 -gbk -force UGBK -plane 1 -c -uid 4000000 -f SeedPS "$work/quad.ttf" \
        -o "$work/seed.ps" 2>/dev/null || true
    if [ -f "$work/seed.ps" ]; then
        t1asm -b "$work/seed.ps" "$out/type1afm_reader/plane.pfb" || true
        t1asm -a "$work/seed.ps" "$out/type1afm_reader/plane.pfa" || true
        # The cutter's first byte picks the codes it keeps.
        for every in 0 2; do
            { printf "\\$(printf '%03o' "$every")"; cat "$out/type1afm_reader/plane.pfb"; } \
                > "$out/type1_cut/plane-$every" 2>/dev/null || true
        done
    fi
fi

cp "$top/hzplanes.ini" "$work/ini"
{ echo song; cat "$work/ini"; } > "$out/face_file/shipped"
printf 'hei\nsong songsl SongPS x hei heisl HeiPS 7\n' > "$out/face_file/shifted"
printf 'x\nsong songsl SongPS -x songsl SongPS 12abc\n' > "$out/face_file/signs"
printf 'song\nsong\nsongsl\nSongPS\n-2147483648\n' > "$out/face_file/lines"

printf 'face 0\n00\n30\n4e\nff\n020b\n10ff\n' > "$out/block_list/mixed"
printf 'face 2\n4e\n4e\n' > "$out/block_list/repeat"

printf 'Windows GB2312\n' > "$out/probe_report/gb"
printf 'charmaps (2)\n   0: armn, platform 1, encoding  0, format  0\n   1: unic, platform 3, encoding  1, format  4, language 0\n' \
    > "$out/probe_report/listing"
if command -v ftdump >/dev/null; then
    for font in "$work"/*.ttf; do
        [ -f "$font" ] && ftdump "$font" > "$out/probe_report/$(basename "$font").txt" 2>/dev/null || true
    done
fi

# A page of plain TeX in two fonts, set and put, and a special.
if command -v tex >/dev/null; then
    (cd "$work" && printf '%s\n' '\nopagenumbers \special{seed}A\char200 \bf B\bye' > page.tex &&
     tex -interaction=batchmode page.tex >/dev/null 2>&1) || true
    [ -f "$work/page.dvi" ] && cp "$work/page.dvi" "$out/dvi_codes/page.dvi"
fi
printf '\367\002' > "$out/dvi_codes/cut-off"
