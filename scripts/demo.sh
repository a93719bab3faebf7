#!/bin/sh
# One-command demo: installs what is missing, builds, converts the default
# Chinese TrueType font into demo/ with the shipped hzplanes.ini, installs
# the result into a private TeX tree (demo/texmf) and typesets a sample page
# through dvips, pdfTeX and dvipdfmx.
#
#   scripts/demo.sh [FONT.ttf]
#
# BUILD_DIR, if set, replaces build/ as the build directory.
# One progress line per stage; a failing stage is named, with its log.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/lib/texinstall.sh"

font=${1:-/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf}
demo=$top/demo
build=${BUILD_DIR:-$top/build}
stages=7
stage_no=0
stage_name=
stage_log=

on_exit() {
    status=$?
    if [ "$status" -ne 0 ] && [ -n "$stage_name" ]; then
        echo "demo.sh: FAILED at stage $stage_no/$stages ($stage_name); log: $stage_log" >&2
    fi
    exit "$status"
}
trap on_exit EXIT

stage() {
    stage_no=$((stage_no + 1))
    stage_name=$1
    stage_log=$demo/logs/$stage_no-$2.log
    echo "demo: [$stage_no/$stages] $stage_name"
}

# Runs a command with its output in the stage's log; on failure shows the
# log's end.
logged() {
    "$@" >> "$stage_log" 2>&1 || {
        tail -n 20 "$stage_log" >&2
        return 1
    }
}

# run_route ROUTE DIR [MAP]: one driver route; the tools' output goes to
# DIR/sample.*.out, whose ends the log gets when the route fails.
run_route() {
    hz_typeset_"$1" "$2" sample ${3:+"$3"} || {
        tail -n 6 "$2"/sample.*.out | tee -a "$stage_log" >&2
        return 1
    }
}

# After a route: no font complaints, and the sample text in the PDF.
check_pdf() {
    if ! hz_font_problems "$1"/sample.log "$1"/sample.*.out >> "$stage_log" ||
       ! pdftotext "$1/sample.pdf" "$1/sample.txt" ||
       ! grep -q '千字文' "$1/sample.txt"; then
        echo "demo.sh: $1/sample.pdf: font problems or sample text missing" >> "$stage_log"
        tail -n 20 "$stage_log" >&2
        return 1
    fi
    cp "$1/sample.pdf" "$demo/sample-$2.pdf"
}

rm -rf "$demo"
mkdir -p "$demo/logs"

stage "installing missing packages (scripts/install-deps.sh)" packages
logged "$top/scripts/install-deps.sh"

stage "building hzplanes, hzplanes-install, ttf2pfb and type1afm in ${build#"$top"/}/" build
logged cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
logged cmake --build "$build" -j"$(nproc)" --target hzplanes hzplanes-install ttf2pfb type1afm

stage "converting $(basename "$font") into demo/ (hzplanes -c -gbk FONT song)" convert
[ -f "$font" ] || { echo "demo.sh: $font: no such font" >> "$stage_log"; false; }
cp "$top/hzplanes.ini" "$demo/"
(cd "$demo" &&
 PATH=$build:$build/tools:$PATH logged hzplanes -c -gbk "$font" song)

stage "installing the subfonts into the TeX tree demo/texmf (hzplanes-install)" install
(cd "$demo" && logged "$build/hzplanes-install" --tree "$demo/texmf" --font "$font")
hz_private_tex "$demo/texmf" "$demo/scratch"

for route in dvips pdftex dvipdfmx; do
    mkdir -p "$demo/typeset/$route"
    iconv -f UTF-8 -t GBK "$top/scripts/lib/sample.tex" > "$demo/typeset/$route/sample.tex"
done

stage "typesetting with latex, dvips (cjk.map) and ps2pdf" dvips
run_route dvips "$demo/typeset/dvips"
check_pdf "$demo/typeset/dvips" dvips

stage "typesetting with pdflatex (gbksong.map)" pdftex
run_route pdftex "$demo/typeset/pdftex" gbksong.map
check_pdf "$demo/typeset/pdftex" pdftex

stage "typesetting with latex and dvipdfmx (gbksong.map)" dvipdfmx
run_route dvipdfmx "$demo/typeset/dvipdfmx" gbksong.map
check_pdf "$demo/typeset/dvipdfmx" dvipdfmx

stage_name=
echo "demo: done. The sample page, once per driver:"
for route in dvips pdftex dvipdfmx; do
    echo "  $demo/sample-$route.pdf"
done
echo "(pdfTeX takes the glyphs straight from the TrueType file and cannot slant"
echo " them: its slanted and italic lines print upright.)"
