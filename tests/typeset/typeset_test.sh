#!/bin/sh
# Typesetting tests: the real tool chain from a TrueType font to PDF pages.
#
#   typeset_test.sh convert SCHEME WORK
#   typeset_test.sh route SCHEME ROUTE WORK
#   typeset_test.sh install SCHEME RUN WORK   (a run made elsewhere, into WORK)
#   typeset_test.sh bookmarks SCHEME WORK     (a CJKutf8 document's bookmarks)
#
# SCHEME: gbk-compact (-c -gbk), gb-compact (-c), gbk (-gbk), default (no
#         option), noto and ukai (-c -gbk on a collection), utf8 and
#         utf8-noto (-utf8, on gbsn00lp.ttf and on Noto Sans CJK).
# ROUTE:  dvips (latex, dvips with cjk.map, ps2pdf), pdftex (pdflatex with
#         the family's pdfTeX map), pdftex-cjkmap (pdflatex with cjk.map),
#         dvipdfmx (latex, dvipdfmx with the family's dvipdfm map), cidmap
#         (latex, dvipdfmx with the run's cid-x.map: the glyphs straight
#         from the TrueType file), ttf2pk (latex, dvips with PK fonts that
#         mktexpk makes with ttf2pk from the run's ttfonts.map, ps2pdf).
# Environment (set by CMake): HZ_BIN_DIR, HZ_INSTALL (hzplanes-install),
# HZ_TOOLS_DIR, HZ_GLYPHPAGE, HZ_FONT, HZ_FACE (the face of a collection
# the page must show), HZ_WRONG_FACE (empty, or a face of the collection
# whose forms of some of the characters the page must not show),
# HZ_SOURCE_DIR.
set -eu

. "$HZ_SOURCE_DIR/scripts/lib/texinstall.sh"
. "$HZ_SOURCE_DIR/tests/typeset/typeset_checks.sh"

tables=$HZ_SOURCE_DIR/tests/typeset
dpi=300

# Face song: family prefix, hzplanes options, number of subfonts, the kind
# of test page, its table and the CJK package's font definition files
# (ENCODING_FOLDER/FILE) of each scheme; for a collection, the full name of
# the face its subfonts must come from. above_bmp: whether the page keeps
# the characters of a Unicode table above U+FFFF (the font has them);
# outlines: the font's, glyf (TrueType) or CFF.
scheme_settings() {
    kind=raw fds=GB/c19song.fd fullname="" table=$tables/glyphs.tsv above_bmp=no outlines=glyf
    case $1 in
        gbk-compact) options="-c -gbk" family=gbksong planes=94 kind=cjk ;;
        gb-compact) options="-c" family=gbsong planes=35 kind=gb fds=GB/c10song.fd ;;
        # The lead-byte planes follow no encoding of the CJK package: no .fd.
        gbk) options="-gbk" family=gbksong planes=126 fds= ;;
        default) options="" family=gbsong planes=81 fds= ;;
        noto) options="-c -gbk" family=gbksong planes=94 kind=cjk fullname="Noto Sans CJK SC"
              table=$tables/glyphs-hans.tsv outlines=CFF ;;
        ukai) options="-c -gbk" family=gbksong planes=94 kind=cjk fullname="AR PL UKai CN"
              table=$tables/glyphs-hans.tsv ;;
        utf8) options=-utf8 family=unisong planes=98 kind=utf8 fds=UTF8/c70song.fd
              table=$tables/glyphs-utf8.tsv ;;
        utf8-noto) options=-utf8 family=unisong planes=392 kind=utf8 fds=UTF8/c70song.fd
                   fullname="Noto Sans CJK SC" table=$tables/glyphs-utf8.tsv above_bmp=yes
                   outlines=CFF ;;
        *) fail "unknown scheme $1" ;;
    esac
    slfamily=${family%song}songsl
    [ -f "$HZ_FONT" ] || fail "$HZ_FONT not found (scripts/install-deps.sh installs it)"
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
    check_face "$run"
    rm -rf "$work/texmf" "$work/scratch"
    (cd "$run" && "$HZ_INSTALL" --tree "$work/texmf" --font "$HZ_FONT") \
        > "$work/install.out" 2>&1 ||
        { cat "$work/install.out" >&2; fail "hzplanes-install --tree $work/texmf failed"; }
    hz_private_tex "$work/texmf" "$work/scratch"
    first=$(awk 'NR == 1 {print $1}' "$run/cjk.map")
    check_tree_lookup "$work/texmf"
}

# start_test SCHEME WORK NAME: the private TeX of the scheme's tree and an
# empty folder WORK/NAME ($dir) for one test's files.
start_test() {
    scheme_settings "$1"
    work=$2 dir=$2/$3
    need_tools latex pdflatex dvips dvipdfmx ps2pdf pdffonts pdftotext pdftoppm pdftohtml ttf2pk mktexpk
    [ -d "$work/texmf" ] || fail "$work/texmf missing: the convert test did not run"
    hz_private_tex "$work/texmf" "$work/scratch"
    rm -rf "$dir"
    mkdir -p "$dir"
}

do_route() {
    start_test "$1" "$3" "$2"
    route=$2
    # Per route: the type pdffonts must give every font, how many fonts (one
    # per plane the page draws from, unless given), the options of the glyph
    # check and the shift its self-test rejects, whether the text comes back.
    fonts='' options='' shift_px=3 text=yes
    case $route in
        dvips | dvipdfmx) type="Type 1C" ;;
        pdftex) type=TrueType options=--slants-upright ;;
        pdftex-cjkmap) type="Type 1" ;;
        # cidmap embeds the font file once, as a CID font of its outlines.
        # dvipdfmx's subfont definition reader takes no code above 0xFFFF
        # ("Invalid value in subfont mapping table"): this route can't reach
        # those characters, whatever Unicode.sfd says, so the page leaves
        # them out.
        cidmap) type="CID TrueType" fonts=1 above_bmp=no; register cidmap
                [ "$outlines" = glyf ] || type="CID Type 0C" ;;
        # PK glyphs sit a pixel or two (at 300 dpi) below the outline's
        # place: looked for that far, they match as closely as outlines.
        # pdftotext can't give their text back: the Type 3 fonts ps2pdf
        # makes of the bitmaps have no ToUnicode map (pdffonts: uni no).
        ttf2pk) type="Type 3" options="--search 2" shift_px=5 text=no; register ttf2pk ;;
        *) fail "unknown route $route" ;;
    esac
    if [ "$kind" = utf8 ] && [ "$above_bmp" = no ]; then
        awk -F '\t' '/^#/ || length($1) <= 4' "$table" > "$dir/glyphs.tsv"
        table=$dir/glyphs.tsv
    fi
    case $kind in
        raw) "$HZ_GLYPHPAGE" tex-raw "$table" "$family" "$slfamily" "$dir/page.tex" ;;
        *) "$HZ_GLYPHPAGE" tex-"$kind" "$table" song "$dir/page.tex" ;;
    esac || fail "glyphpage could not write the page"
    [ -n "$fonts" ] || fonts=$("$HZ_GLYPHPAGE" planes "$table" "$kind")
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
    check_glyphs "$dir/page.pdf" "$shift_px" $options
}

# A CJKutf8 document with hyperref, through pdfLaTeX with cjk.map: its
# sectioning titles must come back as the PDF's bookmarks. hyperref writes
# them from the .out file of the run before, so pdflatex runs twice.
do_bookmarks() {
    start_test "$1" "$2" bookmarks
    [ "$kind" = utf8 ] || fail "bookmarks: the document is UTF-8, scheme $1 is not"
    cat > "$dir/page.tex" <<'TEX'
\documentclass{article}
\usepackage{CJKutf8}
\usepackage[unicode]{hyperref}
\begin{document}
\begin{CJK}{UTF8}{song}
\section{天地玄黄}
宇宙洪荒。
\subsection{日月盈昃}
辰宿列张。
\end{CJK}
\end{document}
TEX
    for pass in 1 2; do
        hz_typeset_pdftex "$dir" page cjk.map ||
            { tail -n 20 "$dir/page.pdflatex.out" >&2; fail "pdflatex, run $pass, failed"; }
    done
    check_messages "$dir/page.log" "$dir/page.pdflatex.out"
    check_outline "$dir/page.pdf" "1 天地玄黄" "2 日月盈昃"
}

case ${1:-} in
    convert) [ $# -eq 3 ] || fail "usage: convert SCHEME WORK"; do_convert "$2" "$3" ;;
    route) [ $# -eq 4 ] || fail "usage: route SCHEME ROUTE WORK"; do_route "$2" "$3" "$4" ;;
    install) [ $# -eq 4 ] || fail "usage: install SCHEME RUN WORK"; do_install "$2" "$3" "$4" ;;
    bookmarks) [ $# -eq 3 ] || fail "usage: bookmarks SCHEME WORK"; do_bookmarks "$2" "$3" ;;
    *) fail "usage: typeset_test.sh convert|route|install|bookmarks ..." ;;
esac
