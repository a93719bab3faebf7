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
#         dvipdfmx (latex, dvipdfmx with the family's dvipdfm map), cidmap
#         (latex, dvipdfmx with the run's cid-x.map: the glyphs straight
#         from the TrueType file), ttf2pk (latex, dvips with PK fonts that
#         mktexpk makes with ttf2pk from the run's ttfonts.map, ps2pdf).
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

# check_lookup TREE PROG:FILE:DIR...: kpsewhich, as PROG, finds each FILE
# under TREE/DIR, or anywhere when DIR is empty. FILE may be FORMAT=NAME, to
# look NAME up in that kpathsea format (CMap files have no suffix).
check_lookup() {
    tree=$1
    shift
    for spec in "$@"; do
        program=${spec%%:*} rest=${spec#*:}
        name=${rest%%:*} under=${rest#*:} format=
        case $name in *=*) format=-format=${name%%=*} name=${name#*=} ;; esac
        found=$(kpsewhich -progname="$program" ${format:+"$format"} "$name" || true)
        case $under:$found in
            :?* | "$under:$tree/$under"/*) ;;
            :) fail "kpsewhich -progname=$program $format $name finds nothing" ;;
            *) fail "kpsewhich -progname=$program $name gives '$found', not a file under $tree/$under" ;;
        esac
    done
}

# Each kind of file of the family in the private tree, and for each driver
# its own one of the two maps that share the family's name.
check_tree_lookup() {
    specs=
    for fd in $fds; do specs="$specs latex:$fd:tex/latex/CJK/GB"; done
    # shellcheck disable=SC2086
    check_lookup "$1" $specs \
        "pdflatex:$family.map:fonts/map/pdftex" \
        "dvipdfmx:$family.map:fonts/map/dvipdfmx" \
        "dvips:cjk.map:fonts/map/dvips" \
        "pdftex:${first}.enc:fonts/enc" \
        "dvips:${first}.pfb:fonts/type1" \
        "latex:${first}.tfm:fonts/tfm" \
        "pdftex:$(basename "$HZ_FONT"):fonts/truetype"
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
    check_tree_lookup "$work/texmf"
}

# Messages by which LaTeX and the drivers report a font or character they
# could not use; none of them may appear.
check_messages() {
    hz_font_problems "$@" > "$dir/problems.txt" ||
        { head -n 10 "$dir/problems.txt" >&2; fail "font problems reported"; }
}

# check_fonts PDF TYPE COUNT: every font of PDF embedded and of pdffonts'
# TYPE (the type column may hold blanks), at least COUNT of them.
check_fonts() {
    pdffonts "$1" > "$1.fonts" || fail "pdffonts $1 failed"
    awk -v type="$2" -v want="$3" 'NR > 2 {
            n++
            t = $2
            for (i = 3; i <= NF - 6; i++) t = t " " $i
            if (t != type) { print $1 ": " t ", not " type; bad = 1 }
            if ($(NF-4) != "yes") { print "not embedded: " $1; bad = 1 }
        }
        END {
            if (n < want) { print n " fonts, expected at least " want; bad = 1 }
            exit bad
        }' "$1.fonts" >&2 || fail "fonts of $1 (see $1.fonts)"
}

# check_glyphs PDF KIND SHIFT [CHECK_OPTION...]: the page's glyphs are the
# TrueType font's, and the comparison rejects glyphs SHIFT pixels off.
check_glyphs() {
    pgm=${1%.pdf}.pgm
    pdftoppm -gray -r "$dpi" -singlefile "$1" "${pgm%.pgm}" 2> "${pgm%.pgm}.pdftoppm.out" ||
        { tail -n 5 "${pgm%.pgm}.pdftoppm.out" >&2; fail "pdftoppm $1 failed"; }
    kind=$2 shift_px=$3
    shift 3
    "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_FACE" "$@" ||
        fail "glyphs of $pgm differ from the TrueType font"
    if [ -n "${HZ_WRONG_FACE:-}" ]; then
        "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_WRONG_FACE" "$@" \
            > "${pgm%.pgm}.wrong-face.txt" &&
            fail "$pgm shows the glyphs of face $HZ_WRONG_FACE as well"
    fi
    # The same comparison must reject wrong characters and shifted glyphs.
    for wrong in "--rotate 1" "--shift $shift_px" "--shift -$shift_px"; do
        # shellcheck disable=SC2086
        "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_FACE" "$@" \
            --negative $wrong > /dev/null ||
            fail "the comparison of $pgm accepted $wrong"
    done
}

# register ROUTE: the run's registration for ROUTE (cidmap, ttf2pk) filed
# into the private tree and found there by the program that reads it, and
# what its lines name found too: the subfont definition file, the TrueType
# font and, for dvipdfmx, the CMap.
register() {
    case $1 in
        cidmap) file=cid-x.map prog=dvipdfmx cmap=cmap=UniGB-UCS2-H ;;
        ttf2pk) file=ttfonts.map prog=ttf2pk cmap= ;;
    esac
    hz_register_"$1" "$work/run" "$work/texmf" || fail "$file not filed into $work/texmf"
    sfd=$(sed -n '1s/^[^@]*@\([^@]*\)@.*/\1/p' "$work/run/$file")
    check_lookup "$work/texmf" "$prog:$file:fonts/map/$prog" "$prog:$sfd.sfd:" \
        "$prog:$(basename "$HZ_FONT"):fonts/truetype" ${cmap:+"$prog:$cmap:"}
}

# The dvips output of the ttf2pk route without the three lines of each PK
# font that mktexpk made with ttf2pk; any other line of mktexpk's (another
# converter, a font it could not make) stays. Fails unless ttf2pk made as
# many PK fonts as the PDF holds fonts, each of them in this run.
pk_fonts_made() {
    made=$(grep -c '^mktexpk: Running ttf2pk -q ' "$1") || true
    in_pdf=$(($(wc -l < "$dir/page.pdf.fonts") - 2))
    [ "$made" -eq "$in_pdf" ] || fail "ttf2pk made $made PK fonts for the $in_pdf fonts of the PDF (see $1)"
    grep -v -E -e '^kpathsea: Running mktexpk ' -e '^mktexpk: Running ttf2pk -q [a-z0-9]+ [0-9]+$' \
        -e '^mktexpk: .*pk: successfully generated\.$' "$1"
}

do_route() {
    scheme_settings "$1"
    route=$2 work=$3
    need_tools latex pdflatex dvips dvipdfmx ps2pdf pdffonts pdftotext pdftoppm ttf2pk mktexpk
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
    # Per route: the type pdffonts must give every font, how many fonts (one
    # per plane the page draws from; cidmap embeds the TrueType file once),
    # the options of the glyph check and the shift its self-test rejects,
    # whether the text comes back.
    fonts=$("$HZ_GLYPHPAGE" planes "$table" "$kind")
    options='' shift_px=3 text=yes
    case $route in
        dvips | dvipdfmx) type="Type 1C" ;;
        pdftex) type=TrueType options=--slants-upright ;;
        pdftex-cjkmap) type="Type 1" ;;
        cidmap) type="CID TrueType" fonts=1; register cidmap ;;
        # PK glyphs sit a pixel or two (at 300 dpi) below the outline's
        # place: looked for that far, they match as closely as outlines.
        # pdftotext can't give their text back: the Type 3 fonts ps2pdf
        # makes of the bitmaps have no ToUnicode map (pdffonts: uni no).
        ttf2pk) type="Type 3" options="--search 2" shift_px=5 text=no; register ttf2pk ;;
        *) fail "unknown route $route" ;;
    esac
    case $route in
        dvips) hz_typeset_dvips "$dir" page ;;
        pdftex) hz_typeset_pdftex "$dir" page "$family.map" ;;
        pdftex-cjkmap) hz_typeset_pdftex "$dir" page cjk.map ;;
        dvipdfmx) hz_typeset_dvipdfmx "$dir" page "$family.map" ;;
        cidmap) hz_typeset_dvipdfmx "$dir" page cid-x.map ;;
        ttf2pk) hz_typeset_ttf2pk "$dir" page ;;
    esac || { tail -n 20 "$dir"/page.*out >&2; fail "typesetting through $route failed"; }
    check_fonts "$dir/page.pdf" "$type" "$fonts"
    if [ "$route" = ttf2pk ]; then
        pk_fonts_made "$dir/page.dvips.out" > "$dir/page.dvips.rest"
        check_messages "$dir/page.log" "$dir/page.latex.out" "$dir/page.dvips.rest" \
            "$dir/page.ps2pdf.out"
    else
        check_messages "$dir/page.log" "$dir"/page.*.out
    fi
    if [ "$text" = yes ]; then
        pdftotext "$dir/page.pdf" "$dir/page.txt" || fail "pdftotext failed"
        "$HZ_GLYPHPAGE" text "$table" "$kind" "$dir/page.txt" ||
            fail "pdftotext does not give the characters back"
    fi
    # shellcheck disable=SC2086
    check_glyphs "$dir/page.pdf" "$kind" "$shift_px" $options
}

case ${1:-} in
    convert) [ $# -eq 3 ] || fail "usage: convert SCHEME WORK"; do_convert "$2" "$3" ;;
    route) [ $# -eq 4 ] || fail "usage: route SCHEME ROUTE WORK"; do_route "$2" "$3" "$4" ;;
    install) [ $# -eq 4 ] || fail "usage: install SCHEME RUN WORK"; do_install "$2" "$3" "$4" ;;
    *) fail "usage: typeset_test.sh convert|route ..." ;;
esac
