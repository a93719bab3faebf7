#!/bin/sh
# A user's workflow end to end, with the real tools and the user's own TeX
# setup (HOME, TEXMFHOME, updmap-user's maps), as a user who is not root:
# several fonts converted in several schemes, each in a working folder of
# its own, installed in turn with hzplanes-install --updmap (one of them
# twice); then GBK, GB 2312 and UTF-8 documents typeset with no map option
# through plain pdflatex, latex+dvipdfmx and latex+dvips, glyph for glyph
# against the fonts, a document that uses the GB and the GBK family of one
# face through dvips, the CID route (dvipdfmx -f cid-x.map) and ttf2pk's PK
# fonts for families installed from different folders, and a ctex document
# by the README's recipe.
#
#   workflow_test.sh SCRATCH
#
# Environment: HZ_BUILD_DIR (the build tree: hzplanes, hzplanes-install,
# tools/, tests/typeset/glyphpage), HZ_SOURCE_DIR. SCRATCH is made anew
# and becomes the user's HOME.
set -eu

scratch=$1
. "$HZ_SOURCE_DIR/scripts/lib/texinstall.sh"
. "$HZ_SOURCE_DIR/tests/typeset/typeset_checks.sh"

tables=$HZ_SOURCE_DIR/tests/typeset
gbsn=/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf
noto=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
dpi=300
HZ_GLYPHPAGE=$HZ_BUILD_DIR/tests/typeset/glyphpage

need_tools latex pdflatex dvips dvipdfmx ps2pdf pdffonts pdftotext pdftoppm updmap-user ttf2pk \
    mktexpk kpsewhich ftdump t1asm afm2tfm
for f in "$gbsn" "$noto"; do
    [ -f "$f" ] || fail "$f not found (scripts/install-deps.sh installs it)"
done

# The programs as an installation lays them out, the face definitions in
# PREFIX/share/hzplanes: no working folder gets a hzplanes.ini of its own.
rm -rf "$scratch"
mkdir -p "$scratch/prefix/bin" "$scratch/prefix/share/hzplanes" "$scratch/home"
for p in "$HZ_BUILD_DIR/hzplanes" "$HZ_BUILD_DIR/hzplanes-install" \
         "$HZ_BUILD_DIR/tools/ttf2pfb" "$HZ_BUILD_DIR/tools/type1afm"; do
    cp "$p" "$scratch/prefix/bin/"
done
cp "$HZ_SOURCE_DIR/hzplanes.ini" "$scratch/prefix/share/hzplanes/"

# A new user: nothing of TeX's set by hand, the caches and maps in HOME.
HOME=$scratch/home
PATH=$scratch/prefix/bin:$PATH
export HOME PATH
unset TEXMFHOME TEXMFVAR TEXMFCONFIG TEXMFLOCAL VARTEXFONTS CMAPFONTS TEXINPUTS || true
tree=$(kpsewhich -var-value TEXMFHOME)
case $tree in "$HOME"/*) ;; *) fail "TEXMFHOME is $tree, not under the test's HOME" ;; esac

# convert NAME OPTIONS... FONT KEY: a run in a working folder of its own.
convert() {
    name=$1
    shift
    mkdir -p "$scratch/runs/$name"
    (cd "$scratch/runs/$name" && hzplanes "$@" > hzplanes.out 2>&1) ||
        { tail -n 5 "$scratch/runs/$name/hzplanes.out" >&2; fail "hzplanes $* failed"; }
}

install_run() {
    (cd "$scratch/runs/$1" && hzplanes-install --updmap > install.out 2>&1) ||
        { cat "$scratch/runs/$1/install.out" >&2; fail "hzplanes-install --updmap in $1 failed"; }
}

convert gbk -c -gbk "$gbsn" song
convert gb -c "$gbsn" song
convert utf8 -utf8 "$gbsn" song
convert noto -c -gbk "$noto" hei
# The face of the collection that the subfonts came from, in both
# registrations: Noto Sans CJK's Simplified Chinese face is its third.
grep -q '^gbkhei@UGBK@ .*:2:NotoSansCJK-Regular.ttc$' "$scratch/runs/noto/cid-x.map" ||
    fail "cid-x.map of the Noto run does not name face 2"
grep -q '^gbkhei@UGBK@ .*Fontindex = 2 ' "$scratch/runs/noto/ttfonts.map" ||
    fail "ttfonts.map of the Noto run does not name face 2"

# The GB family last but one and twice: its .fd must not take the GBK one's place.
for run in gb gbk utf8 gb noto; do install_run "$run"; done

# One page of one family through one route, checked glyph for glyph.
# page NAME KIND TABLE KEY FONT FACE WRONG_FACE: writes docs/NAME/page.tex.
page() {
    dir=$scratch/docs/$1 kind=$2 table=$3 HZ_FONT=$5 HZ_FACE=$6 HZ_WRONG_FACE=$7
    mkdir -p "$dir"
    if [ "$kind" = utf8 ]; then
        # gbsn00lp.ttf has nothing above U+FFFF.
        awk -F '\t' '/^#/ || length($1) <= 4' "$table" > "$dir/glyphs.tsv"
        table=$dir/glyphs.tsv
    fi
    "$HZ_GLYPHPAGE" tex-"$kind" "$table" "$4" "$dir/page.tex" || fail "glyphpage could not write $1"
}

# typeset ROUTE: the page of the last page call, with no map option.
typeset_plain() {
    route=$1 options="" shift_px=3
    rm -f "$dir"/page.pdf "$dir"/page.*.out
    case $route in
        pdflatex)
            (cd "$dir" && pdflatex -interaction=nonstopmode -halt-on-error page.tex \
                 > page.pdflatex.out 2>&1)
            type="Type 1" ;;
        dvipdfmx)
            (cd "$dir" && latex -interaction=nonstopmode -halt-on-error page.tex > page.latex.out 2>&1 &&
             dvipdfmx -o page.pdf page.dvi > page.dvipdfmx.out 2>&1)
            type="Type 1C" ;;
        dvips)
            (cd "$dir" && latex -interaction=nonstopmode -halt-on-error page.tex > page.latex.out 2>&1 &&
             dvips -q -o page.ps page.dvi > page.dvips.out 2>&1 &&
             ps2pdf page.ps page.pdf > page.ps2pdf.out 2>&1)
            type="Type 1C" ;;
    esac || { tail -n 20 "$dir"/page.*.out >&2; fail "$dir: $route failed"; }
    check_fonts "$dir/page.pdf" "$type" "$("$HZ_GLYPHPAGE" planes "$table" "$kind")"
    check_messages "$dir/page.log" "$dir"/page.*.out
    # shellcheck disable=SC2086
    check_glyphs "$dir/page.pdf" "$shift_px" $options
    cp "$dir/page.pdf" "$dir/page-$route.pdf"
}

for route in pdflatex dvipdfmx dvips; do
    page gbk cjk "$tables/glyphs.tsv" song "$gbsn" 0 ""
    typeset_plain $route
    page gb gb "$tables/glyphs.tsv" song "$gbsn" 0 ""
    typeset_plain $route
    page utf8 utf8 "$tables/glyphs-utf8.tsv" song "$gbsn" 0 ""
    typeset_plain $route
    page hei cjk "$tables/glyphs-hans.tsv" hei "$noto" 2 0
    typeset_plain $route
done

# The GB and the GBK family of one face in one document, through dvips:
# one page each, both right (dvips and Ghostscript know a Type 1 font by
# its FontName, which the two families must not share).
both=$scratch/docs/both
mkdir -p "$both"
{
    sed -n '1,/\\begin{document}/p' "$scratch/docs/gb/page.tex"
    sed -n '/\\begin{document}/,/\\end{document}/p' "$scratch/docs/gb/page.tex" | sed '1d;$d'
    echo '\newpage'
    sed -n '/\\begin{document}/,/\\end{document}/p' "$scratch/docs/gbk/page.tex" | sed '1d'
} > "$both/page.tex"
(cd "$both" && latex -interaction=nonstopmode -halt-on-error page.tex > page.latex.out 2>&1 &&
 dvips -q -o page.ps page.dvi > page.dvips.out 2>&1 && ps2pdf page.ps page.pdf > page.ps2pdf.out 2>&1) ||
    { tail -n 20 "$both"/page.*.out >&2; fail "the GB and GBK document failed"; }
check_messages "$both/page.log" "$both"/page.*.out
dir=$both table=$tables/glyphs.tsv HZ_FONT=$gbsn HZ_FACE=0 HZ_WRONG_FACE=
for sheet in 1:gb 2:cjk; do
    kind=${sheet#*:}
    pdftoppm -gray -r "$dpi" -f "${sheet%:*}" -singlefile "$both/page.pdf" "$both/page-$kind"
    "$HZ_GLYPHPAGE" check "$table" "$kind" "$both/page-$kind.pgm" "$gbsn" "$dpi" --face 0 ||
        fail "page ${sheet%:*} ($kind) of the GB and GBK document is wrong"
done

# The registrations of families installed from different folders: the
# CID route and ttf2pk's PK fonts.
for family in gbk gb; do
    kind=cjk
    [ "$family" = gb ] && kind=gb
    page "$family" "$kind" "$tables/glyphs.tsv" song "$gbsn" 0 ""
    hz_typeset_dvipdfmx "$dir" page cid-x.map ||
        { tail -n 20 "$dir"/page.*.out >&2; fail "$family through cid-x.map failed"; }
    check_fonts "$dir/page.pdf" "CID TrueType" 1
    check_messages "$dir/page.log" "$dir"/page.*.out
    check_glyphs "$dir/page.pdf" 3
    # dvips with no map for the subfonts: mktexpk makes each PK font with
    # ttf2pk from the installed ttfonts.map. The maps that updmap made hold
    # the Type 1 subfonts, which dvips and mktexpk (through gsftopk) would
    # take instead: only empty dvips maps (gsftopk reads psfonts_t1.map) and
    # the tree's ttf2pk maps are on the font map path here.
    : > "$dir/psfonts.map"
    : > "$dir/psfonts_t1.map"
    (cd "$dir" && TEXFONTMAPS="$dir:$tree/fonts/map/ttf2pk//" MKTEXPK=1 MT_PKDESTDIR=$dir/pk \
         dvips -o page.ps page.dvi > page.dvips.out 2>&1 &&
     ps2pdf page.ps page.pdf > page.ps2pdf.out 2>&1) ||
        { tail -n 20 "$dir"/page.*.out >&2; fail "$family through ttf2pk failed"; }
    check_fonts "$dir/page.pdf" "Type 3" "$("$HZ_GLYPHPAGE" planes "$table" "$kind")"
    pk_fonts_made "$dir/page.dvips.out" > "$dir/page.dvips.rest"
    check_messages "$dir/page.log" "$dir/page.dvips.rest" "$dir/page.ps2pdf.out"
    check_glyphs "$dir/page.pdf" 5 --search 2
done

# ctex in pdfLaTeX mode with the Unicode family, by the README's recipe.
ctex=$scratch/docs/ctex
mkdir -p "$ctex"
cat > "$ctex/ctex.tex" <<'TEX'
\documentclass[UTF8,fontset=none]{ctexart}
\renewcommand\CJKrmdefault{song}
\renewcommand\CJKsfdefault{song}
\renewcommand\CJKttdefault{song}
\begin{document}
\section{天地玄黄}
宇宙洪荒，日月盈昃。\textbf{辰宿列张。}
\end{document}
TEX
(cd "$ctex" && pdflatex -interaction=nonstopmode -halt-on-error ctex.tex > ctex.pdflatex.out 2>&1) ||
    { tail -n 20 "$ctex/ctex.pdflatex.out" >&2; fail "the ctex document failed"; }
pdffonts "$ctex/ctex.pdf" > "$ctex/ctex.fonts"
# Every font of the page is a subfont of the family, upright or slanted,
# or one of LaTeX's own text fonts (the section number).
awk 'NR > 2 && $1 ~ /\+HZSongUni[0-9a-f]+(-Slant_167)?$/ { n++; next }
     NR > 2 && $1 !~ /\+CM[A-Z]+[0-9]+$/ { bad = 1 }
     END { exit bad || !n }' "$ctex/ctex.fonts" ||
    fail "the ctex document does not use the converted font (see $ctex/ctex.fonts)"
dir=$ctex
check_messages "$ctex/ctex.log" "$ctex/ctex.pdflatex.out"
# The bold's overprinting shows in the text as repeated characters.
pdftotext "$ctex/ctex.pdf" - | tr -d ' \n' | grep -q '宇宙洪荒，日月盈昃。' ||
    fail "the ctex document's text does not come back"

echo "workflow_test: every family right through every route"
