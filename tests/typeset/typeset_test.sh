#!/bin/sh
# Typesetting tests: the real tool chain from a TrueType font to PDF pages.
#
#   typeset_test.sh convert SCHEME WORK
#   typeset_test.sh route SCHEME ROUTE WORK
#   typeset_test.sh install SCHEME RUN WORK   (a run made elsewhere, into WORK)
#
# SCHEME: gbk-compact (-c -gbk), gb-compact (-c), gbk (-gbk), default (no
#         option), noto and ukai (-c -gbk on a collection).
# ROUTE:  dvips (latex, dvips with cjk.map, ps2pdf), pdftex (pdflatex with
#         the family's pdfTeX map), pdftex-cjkmap (pdflatex with cjk.map),
#         dvipdfmx (latex, dvipdfmx with the family's dvipdfm map).
# Environment (set by CMake): HZ_BIN_DIR, HZ_TOOLS_DIR, HZ_GLYPHPAGE,
# HZ_FONT, HZ_FACE (the face of a collection the page must show),
# HZ_WRONG_FACE (empty, or a face of the collection whose forms of some of
# the characters the page must not show), HZ_SOURCE_DIR.
set -eu

. "$HZ_SOURCE_DIR/scripts/lib/texinstall.sh"

table=$HZ_SOURCE_DIR/tests/typeset/glyphs.tsv
hans_table=$HZ_SOURCE_DIR/tests/typeset/glyphs-hans.tsv
dpi=300

fail() {
    echo "typeset_test: $*" >&2
    exit 1
}

need_tools() {
    for t in "$@"; do
        command -v "$t" > /dev/null 2>&1 ||
            fail "$t not found on PATH (scripts/install-deps.sh installs it)"
    done
}

# Face song: family prefix, hzplanes options, the kind of test page and the
# CJK package's font definition files of each scheme; for a collection, the
# full name of the face its subfonts must come from.
scheme_settings() {
    kind=raw fds=c19song.fd fullname=
    case $1 in
        gbk-compact) options="-c -gbk" family=gbksong planes=94 kind=cjk ;;
        gb-compact) options="-c" family=gbsong planes=35 kind=gb fds="c19song.fd c10song.fd" ;;
        gbk) options="-gbk" family=gbksong planes=126 ;;
        default) options="" family=gbsong planes=81 ;;
        noto) options="-c -gbk" family=gbksong planes=94 kind=cjk fullname="Noto Sans CJK SC"
              table=$hans_table ;;
        ukai) options="-c -gbk" family=gbksong planes=94 kind=cjk fullname="AR PL UKai CN"
              table=$hans_table ;;
        *) fail "unknown scheme $1" ;;
    esac
    slfamily=${family%song}songsl
    [ -f "$HZ_FONT" ] || fail "$HZ_FONT not found (scripts/install-deps.sh installs it)"
}

# Every subfont of a collection must come from the face named fullname.
check_face() {
    [ -n "$fullname" ] || return 0
    wrong=$(grep -H '^FullName' "$1"/fonts/afm/chinese/"$family"/*.afm |
                grep -v -F ":FullName $fullname" | head -n 3 || true)
    [ -z "$wrong" ] || fail "subfonts not from the face $fullname: $wrong"
}

# Every line of cjk.map names one subfont; each must have its five files.
check_tree() {
    names=$(awk '{print $1}' "$1/cjk.map")
    count=$(printf '%s\n' "$names" | grep -c .) || true
    [ "$count" -eq $((planes * 2)) ] ||
        fail "cjk.map has $count entries, expected $((planes * 2))"
    missing=
    for up in $(printf '%s\n' "$names" | grep -v "^$slfamily"); do
        sl=$slfamily${up#"$family"}
        for f in "fonts/type1/chinese/$family/$up.pfb" \
                 "fonts/afm/chinese/$family/$up.afm" \
                 "fonts/tfm/chinese/$family/$up.tfm" \
                 "fonts/tfm/chinese/$family/$sl.tfm" \
                 "dvips/chinese/$family/$up.enc"; do
            [ -s "$1/$f" ] || missing="$missing $f"
        done
    done
    [ -z "$missing" ] || fail "missing or empty in $1:$missing"
    [ ! -e "$1/cjk.Fontmap" ] || fail "cjk.Fontmap left in $1"
}

# kpathsea must find each kind of file in the private tree, and each driver
# its own one of the two maps that share the family's name.
check_lookup() {
    tree=$1
    specs=
    for fd in $fds; do specs="$specs latex:$fd:tex/latex/CJK/GB"; done
    # shellcheck disable=SC2086
    for spec in $specs \
                "pdflatex:$family.map:fonts/map/pdftex" \
                "dvipdfmx:$family.map:fonts/map/dvipdfmx" \
                "dvips:cjk.map:fonts/map/dvips" \
                "pdftex:${first}.enc:fonts/enc" \
                "dvips:${first}.pfb:fonts/type1" \
                "latex:${first}.tfm:fonts/tfm" \
                "pdftex:$(basename "$HZ_FONT"):fonts/truetype"; do
        prog=${spec%%:*} rest=${spec#*:}
        file=${rest%%:*} dir=${rest#*:}
        found=$(kpsewhich -progname="$prog" "$file" || true)
        case $found in
            "$tree/$dir"/*) ;;
            *) fail "kpsewhich -progname=$prog $file gives '$found', not a file under $tree/$dir" ;;
        esac
    done
}

do_convert() {
    scheme_settings "$1"
    work=$2
    need_tools ftdump t1asm afm2tfm kpsewhich
    rm -rf "$work"
    mkdir -p "$work/run"
    cp "$HZ_SOURCE_DIR/hzplanes.ini" "$work/run/"
    # shellcheck disable=SC2086
    (cd "$work/run" &&
     PATH=$HZ_BIN_DIR:$HZ_TOOLS_DIR:$PATH hzplanes $options "$HZ_FONT" song \
         > hzplanes.out 2>&1) ||
        { tail -n 5 "$work/run/hzplanes.out" >&2; fail "hzplanes $options failed"; }
    do_install "$1" "$work/run" "$work"
}

# The tree of a run made elsewhere (RUN, e.g. by the Windows build) into
# WORK/texmf, checked as a run of this script is.
do_install() {
    scheme_settings "$1"
    run=$2 work=$3
    need_tools kpsewhich
    check_tree "$run"
    rm -rf "$work/texmf" "$work/scratch"
    (cd "$run" && "$HZ_SOURCE_DIR/scripts/hzplanes-install" --tree "$work/texmf" --font "$HZ_FONT") \
        > "$work/install.out" 2>&1 ||
        { cat "$work/install.out" >&2; fail "hzplanes-install --tree $work/texmf failed"; }
    hz_private_tex "$work/texmf" "$work/scratch"
    first=$(awk 'NR == 1 {print $1}' "$run/cjk.map")
    check_lookup "$work/texmf"
}

# Messages by which LaTeX and the drivers report a font or character they
# could not use; none of them may appear.
check_messages() {
    hz_font_problems "$@" > "$dir/problems.txt" ||
        { head -n 10 "$dir/problems.txt" >&2; fail "font problems reported"; }
}

check_fonts() {
    pdffonts "$1" > "$1.fonts" || fail "pdffonts $1 failed"
    want=$("$HZ_GLYPHPAGE" planes "$table" "$2")
    awk -v want="$want" 'NR > 2 {
            n++
            if ($0 ~ /Type 3/) { print "Type 3 font: " $1; bad = 1 }
            if ($(NF-4) != "yes") { print "not embedded: " $1; bad = 1 }
        }
        END {
            if (n < want) { print n " fonts, expected at least " want; bad = 1 }
            exit bad
        }' "$1.fonts" >&2 || fail "fonts of $1 (see $1.fonts)"
}

check_glyphs() {
    pdftoppm -gray -r "$dpi" -singlefile "$1" "${1%.pdf}" || fail "pdftoppm $1 failed"
    pgm=${1%.pdf}.pgm
    shift
    kind=$1
    shift
    "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_FACE" "$@" ||
        fail "glyphs of $pgm differ from the TrueType font"
    if [ -n "${HZ_WRONG_FACE:-}" ]; then
        "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_WRONG_FACE" "$@" \
            > "${pgm%.pgm}.wrong-face.txt" &&
            fail "$pgm shows the glyphs of face $HZ_WRONG_FACE as well"
    fi
    # The same comparison must reject wrong characters and shifted glyphs.
    for wrong in "--rotate 1" "--shift 3" "--shift -3"; do
        # shellcheck disable=SC2086
        "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_FACE" "$@" \
            --negative $wrong > /dev/null ||
            fail "the comparison of $pgm accepted $wrong"
    done
}

do_route() {
    scheme_settings "$1"
    route=$2 work=$3
    need_tools latex pdflatex dvips dvipdfmx ps2pdf pdffonts pdftotext pdftoppm
    [ -d "$work/texmf" ] || fail "$work/texmf missing: the convert test did not run"
    hz_private_tex "$work/texmf" "$work/scratch"
    dir=$work/$route
    rm -rf "$dir"
    mkdir -p "$dir"
    case $kind in
        cjk) "$HZ_GLYPHPAGE" tex-cjk "$table" song "$dir/page.tex" ;;
        gb) "$HZ_GLYPHPAGE" tex-gb "$table" song "$dir/page.tex" ;;
        raw) "$HZ_GLYPHPAGE" tex-raw "$table" "$family" "$slfamily" "$dir/page.tex" ;;
    esac
    slants=
    case $route in
        dvips) hz_typeset_dvips "$dir" page ;;
        pdftex) hz_typeset_pdftex "$dir" page "$family.map"; slants=--slants-upright ;;
        pdftex-cjkmap) hz_typeset_pdftex "$dir" page cjk.map ;;
        dvipdfmx) hz_typeset_dvipdfmx "$dir" page "$family.map" ;;
        *) fail "unknown route $route" ;;
    esac || { tail -n 20 "$dir"/page.*out >&2; fail "typesetting through $route failed"; }
    check_messages "$dir/page.log" "$dir"/page.*.out
    check_fonts "$dir/page.pdf" "$kind"
    pdftotext "$dir/page.pdf" "$dir/page.txt" || fail "pdftotext failed"
    "$HZ_GLYPHPAGE" text "$table" "$kind" "$dir/page.txt" ||
        fail "pdftotext does not give the characters back"
    check_glyphs "$dir/page.pdf" "$kind" $slants
}

case ${1:-} in
    convert) [ $# -eq 3 ] || fail "usage: convert SCHEME WORK"; do_convert "$2" "$3" ;;
    route) [ $# -eq 4 ] || fail "usage: route SCHEME ROUTE WORK"; do_route "$2" "$3" "$4" ;;
    install) [ $# -eq 4 ] || fail "usage: install SCHEME RUN WORK"; do_install "$2" "$3" "$4" ;;
    *) fail "usage: typeset_test.sh convert|route ..." ;;
esac
