#!/bin/sh
# Tests of hzplanes-install --bundle on a real paper: gkai00mp.ttf converted
# with -utf8 (family unikai) and installed into a private tree, a page or
# two of Chinese typeset from it with -recorder, the bundle made of the
# recorder file, then the paper typeset beside the bundle by a user whose
# TeX has no hzplanes family.
#
#   bundle_test.sh CASE SCRATCH
#
# CASE: paper (the bundle cut to the DVI's glyphs typesets the paper as
#       the installed tree did), cut (the bundle made without the DVI
#       typesets the same pages; each cut subfont holds the glyphs the
#       DVI sets and .notdef), refusals (recorder files that no bundle can
#       be made of).
# Environment (set by CMake): HZ_BIN_DIR (hzplanes), HZ_TOOLS_DIR (ttf2pfb
# and type1afm, colon-separated), HZ_INSTALL, HZ_SOURCE_DIR, HZ_FONT
# (gkai00mp.ttf).
set -eu

case_name=$1
scratch=$2

# shellcheck source=scripts/lib/texinstall.sh
. "$HZ_SOURCE_DIR/scripts/lib/texinstall.sh"
# shellcheck source=tests/typeset/typeset_checks.sh
. "$HZ_SOURCE_DIR/tests/typeset/typeset_checks.sh"

fail() {
    echo "bundle_test $case_name: $*" >&2
    exit 1
}

need_tools latex pdflatex dvips dvitype ps2pdf pdffonts pdftotext pdftoppm pdfinfo t1disasm t1asm afm2tfm kpsewhich
[ -f "$HZ_FONT" ] || fail "$HZ_FONT not found (scripts/install-deps.sh installs it)"

tree=$scratch/texmf
paper=$scratch/paper
zhmetrics_fd=$(kpsewhich -var-value TEXMFDIST)/tex/latex/zhmetrics/c70kai.fd
# The user who typesets beside the bundle when the test runs as root.
user=hzplanes-test

# Every character of the paper is one the CJK package sets in the kai
# family: the expected glyphs of each cut subfont are read off it. The
# bold and the slanted lines hold characters found nowhere else, whose
# glyphs the cut must keep from the slanted subfonts' use too.
write_paper() {
    cat > "$1/paper.tex" <<'TEX'
\documentclass[12pt]{article}
\usepackage{CJKutf8}
\usepackage[unicode]{hyperref}
\begin{document}
\begin{CJK}{UTF8}{kai}
\renewcommand\abstractname{摘要}
\title{汉字字体的子字体切分与排版}
\author{王小明}
\date{}
\maketitle
\begin{abstract}
本文介绍把中文 TrueType 字体转换为 Type 1 子字体的方法，并讨论在 \LaTeX{} 中用这些字体排版中文文档的步骤。我们用楷体排出一篇短文，检查字形、\textbf{粗体}与\textit{斜体}的效果。
\end{abstract}

\section{引言}
中文字体通常收录数千到数万个汉字，而一个 Type 1 字体只能容纳二百五十六个字符。因此，需要把一个大字体按编码切成许多子字体，每个子字体收录一段连续的字符。\LaTeX{} 的 CJK 宏包读到一个汉字时，按照它的编码选择相应的子字体和字符位置，从而排出正确的字形。

\section{方法}
\subsection{转换}
转换程序读取 TrueType 字体的轮廓，把二次曲线改写为三次曲线，并为每个子字体写出度量文件和映射文件。\textbf{粗体由宏包用多次偏移印刷模拟，}\textit{斜体则由映射文件中的倾斜参数得到。}

\subsection{安装}
安装程序把子字体、度量文件和字体定义文件复制到 TeX 目录树中，并更新映射文件。之后，pdfLaTeX 和 dvips 都能直接找到这些字体。

\section{样张}
天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。寒来暑往，秋收冬藏。闰余成岁，律吕调阳。云腾致雨，露结为霜。金生丽水，玉出昆冈。剑号巨阙，珠称夜光。果珍李柰，菜重芥姜。海咸河淡，鳞潜羽翔。龙师火帝，鸟官人皇。始制文字，乃服衣裳。推位让国，有虞陶唐。吊民伐罪，周发殷汤。坐朝问道，垂拱平章。爱育黎首，臣伏戎羌。遐迩一体，率宾归王。鸣凤在竹，白驹食场。化被草木，赖及万方。

\textbf{盖此身发，四大五常。恭惟鞠养，岂敢毁伤。女慕贞洁，男效才良。知过必改，得能莫忘。}

\textit{罔谈彼短，靡恃己长。信使可覆，器欲难量。墨悲丝染，诗赞羔羊。景行维贤，克念作圣。}

\textbf{\textit{德建名立，形端表正。空谷传声，虚堂习听。}}

祸因恶积，福缘善庆。尺璧非宝，寸阴是竞。资父事君，曰严与敬。孝当竭力，忠则尽命。临深履薄，夙兴温清。似兰斯馨，如松之盛。川流不息，渊澄取映。容止若思，言辞安定。笃初诚美，慎终宜令。荣业所基，籍甚无竟。学优登仕，摄职从政。存以甘棠，去而益咏。乐殊贵贱，礼别尊卑。上和下睦，夫唱妇随。外受傅训，入奉母仪。诸姑伯叔，犹子比儿。孔怀兄弟，同气连枝。交友投分，切磨箴规。仁慈隐恻，造次弗离。节义廉退，颠沛匪亏。性静情逸，心动神疲。守真志满，逐物意移。坚持雅操，好爵自縻。

\section{结论}
排版结果显示，楷体的笔画清晰，标点位置正确，粗体与斜体都能正常使用。读者可以把这些文件放在文档旁边，在没有安装字体的电脑上照样排出同样的页面。
\end{CJK}
\end{document}
TEX
}

# The paper's characters, one glyph name (uniXXXX) a line.
paper_glyphs() {
    LC_ALL=C.UTF-8 grep -o -P '[^\x00-\x7F]' "$paper/paper.tex" | LC_ALL=C sort -u | tr -d '\n' |
        iconv -f UTF-8 -t UTF-32BE | od -An -v -tx1 |
        awk '{ for (i = 1; i <= NF; i++) { b[n++ % 4] = $i; if (n % 4 == 0) print toupper("uni" b[2] b[3]) } }' |
        sed 's/^UNI/uni/' | LC_ALL=C sort -u
}

# The run's converted and installed family, the paper written, and the
# private TeX that finds the tree.
prepare() {
    rm -rf "$scratch"
    mkdir -p "$scratch/run" "$paper"
    cp "$HZ_SOURCE_DIR/hzplanes.ini" "$scratch/run/"
    (cd "$scratch/run" &&
     PATH=$HZ_BIN_DIR:$HZ_TOOLS_DIR:$PATH hzplanes -utf8 "$HZ_FONT" kai > hzplanes.out 2>&1) ||
        { tail -n 5 "$scratch/run/hzplanes.out" >&2; fail "hzplanes -utf8 failed"; }
    (cd "$scratch/run" && "$HZ_INSTALL" --tree "$tree" --font "$HZ_FONT" > install.out 2>&1) ||
        { cat "$scratch/run/install.out" >&2; fail "hzplanes-install --tree failed"; }
    hz_private_tex "$tree" "$scratch/tex"
    write_paper "$paper"
}

# typeset_latex DIR: latex -recorder twice (hyperref's bookmarks come from
# the run before) with the TeX of the caller; DIR/paper.fls and paper.dvi.
typeset_latex() {
    (cd "$1" && for pass in 1 2; do
         latex -recorder -interaction=nonstopmode -halt-on-error paper.tex > paper.latex.out 2>&1 || exit 1
     done) || { tail -n 20 "$1/paper.latex.out" >&2; fail "latex -recorder failed in $1"; }
}

# reference: the paper typeset from the installed tree, the maps named as
# hzplanes-install tells: pdflatex (ref-pdflatex.pdf, its recorder file
# pdflatex.fls), then latex (paper.fls, paper.dvi) and dvips
# (ref-dvips.pdf).
reference() {
    (cd "$paper" && for pass in 1 2; do
         pdflatex -recorder -interaction=nonstopmode -halt-on-error -jobname=paper \
             '\pdfmapfile{=cjk.map}\input{paper.tex}' > paper.pdflatex.out 2>&1 || exit 1
     done) || { tail -n 20 "$paper/paper.pdflatex.out" >&2; fail "pdflatex from the tree failed"; }
    dir=$paper
    check_messages "$paper/paper.log" "$paper/paper.pdflatex.out"
    mv "$paper/paper.pdf" "$paper/ref-pdflatex.pdf"
    mv "$paper/paper.fls" "$paper/pdflatex.fls"
    typeset_latex "$paper"
    (cd "$paper" && dvips -q -u +cjk.map -o paper.ps paper.dvi > paper.dvips.out 2>&1 &&
     ps2pdf paper.ps ref-dvips.pdf > paper.ps2pdf.out 2>&1) ||
        { tail -n 20 "$paper"/paper.dvips.out "$paper"/paper.ps2pdf.out >&2; fail "dvips from the tree failed"; }
    check_messages "$paper/paper.log" "$paper/paper.latex.out" "$paper/paper.dvips.out" "$paper/paper.ps2pdf.out"
}

# bundle DIR [FLS]: hzplanes-install --bundle DIR FLS (paper.fls) in the
# paper's folder.
bundle() {
    (cd "$paper" && "$HZ_INSTALL" --bundle "$1" "${2:-paper.fls}" > "$1.out" 2> "$1.err") ||
        { cat "$1.err" >&2; fail "--bundle $1 ${2:-paper.fls}: exit $?"; }
}

# as_user DIR SCRIPT: sh SCRIPT in DIR, run by a user who is not root
# where the test is, with no environment but a PATH to TeX and a TeX home
# that is an empty folder of DIR's.
as_user() {
    folder=$1
    home=$1/home
    mkdir -p "$home/texmf" "$home/texmf-var" "$home/texmf-config"
    set -- env -i HOME="$home" PATH="$(dirname "$(command -v pdflatex)"):/usr/bin:/bin" \
        TEXMFHOME="$home/texmf" TEXMFVAR="$home/texmf-var" TEXMFCONFIG="$home/texmf-config" \
        sh -c 'cd "$1" && sh "$2"' sh "$1" "$2"
    if [ "$(id -u)" -eq 0 ]; then
        id "$user" > /dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
        chown -R "$user" "$folder"
        runuser -u "$user" -- "$@"
    else
        "$@"
    fi
}

# elsewhere NAME BUNDLE: the paper and BUNDLE's files in a fresh folder,
# typeset there, the document as it is, by pdflatex (pdflatex.pdf) and by
# latex, dvips and ps2pdf (dvips.pdf), with the tree the bundle came from
# out of the way; the folder is SCRATCH/beside-NAME afterwards. Root's
# user types in /tmp, as the scratch may lie where only root can read.
elsewhere() {
    where=$scratch/beside-$1
    rm -rf "$where"
    typeset_in=$where
    if [ "$(id -u)" -eq 0 ]; then typeset_in=$(mktemp -d /tmp/hzplanes-bundle.XXXXXX); else mkdir -p "$where"; fi
    cp "$paper/paper.tex" "$2"/* "$typeset_in/"
    cat > "$typeset_in/typeset.sh" <<'SH'
set -e
for pass in 1 2; do pdflatex -recorder -interaction=nonstopmode -halt-on-error paper.tex > paper.pdflatex.out 2>&1; done
mv paper.pdf pdflatex.pdf
mv paper.fls pdflatex.fls
cp paper.log pdflatex.log
for pass in 1 2; do latex -recorder -interaction=nonstopmode -halt-on-error paper.tex > paper.latex.out 2>&1; done
dvips -q -o paper.ps paper.dvi > paper.dvips.out 2>&1
ps2pdf paper.ps dvips.pdf > paper.ps2pdf.out 2>&1
SH
    mv "$tree" "$tree.away"
    status=0
    as_user "$typeset_in" typeset.sh || status=$?
    mv "$tree.away" "$tree"
    [ "$typeset_in" = "$where" ] || mv "$typeset_in" "$where"
    [ "$status" -eq 0 ] ||
        { tail -n 20 "$where"/paper.*.out >&2; fail "$1: typesetting beside the bundle failed"; }
    # shellcheck disable=SC2034
    dir=$where
    check_messages "$where/pdflatex.log" "$where/paper.log" "$where"/paper.*.out
    check_fonts "$where/pdflatex.pdf" "Type 1" 20
    check_fonts "$where/dvips.pdf" "Type 1C" 20
    for fls in pdflatex.fls paper.fls; do only_bundle_read "$where/$fls"; done
}

# only_bundle_read FLS: every file the recorded run read lies in its
# folder (the PWD line's) or in TeX's own distribution, none is
# zhmetrics', and the family's files are the folder's.
only_bundle_read() {
    allowed=
    for var in TEXMFDIST TEXMFMAIN TEXMFDEBIAN TEXMFSYSVAR TEXMFSYSCONFIG; do
        value=$(kpsewhich -var-value "$var")
        [ -z "$value" ] || allowed="$allowed $value"
    done
    awk -v allowed="$allowed" '
        $1 == "PWD" { dir = $2; next }
        $1 != "INPUT" { next }
        {
            file = $2
            if (file !~ /^\//) { sub(/^\.\//, "", file); file = dir "/" file }
            ok = index(file, dir "/") == 1
            n = split(allowed, a, " ")
            for (i = 1; i <= n; i++) if (index(file, a[i] "/") == 1) ok = 1
            if (!ok) print "outside the folder and the distribution: " file
            if (file ~ /zhmetrics/) print "zhmetrics: " file
            if (file ~ /\/(c70kai\.fdx?|unikai[0-9a-z]*\.(tfm|pfb))$/ && index(file, dir "/") != 1)
                print "the family file not the bundle'\''s: " file
        }' "$1" > "$1.wrong"
    [ ! -s "$1.wrong" ] || { head -n 5 "$1.wrong" >&2; fail "$1 reads files it should not"; }
    grep -q '^INPUT \(\./\)\{0,1\}c70kai\.fd$' "$1" || fail "$1: the bundle's c70kai.fd not read"
}

# font_names PDF: its fonts' names without the subset tags.
font_names() {
    pdffonts "$1" | awk 'NR > 2 { sub(/^[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z]\+/, "", $1); print $1 }' | LC_ALL=C sort -u
}

# same_pages A B: A's pages are B's, glyph for glyph: the same fonts, the
# same text, and the pages rendered at 100 dpi alike but for at most a few
# pixels of antialiasing (one character of the paper changed for another
# moves some sixty).
same_pages() {
    font_names "$1" > "$1.names"
    font_names "$2" > "$2.names"
    cmp -s "$1.names" "$2.names" ||
        { diff "$1.names" "$2.names" | head >&2; fail "$1 and $2 use different fonts"; }
    pdftotext "$1" "$1.txt" && pdftotext "$2" "$2.txt" || fail "pdftotext $1 or $2 failed"
    cmp -s "$1.txt" "$2.txt" || { diff "$1.txt" "$2.txt" | head >&2; fail "$1 and $2 hold different text"; }
    differing_pixels "$1" "$2" > "$2.pixels" || fail "$2: $(cat "$2.pixels")"
    awk '$2 > 8 { bad = 1 } END { exit bad }' "$2.pixels" ||
        fail "pages of $1 and $2 differ (page, pixels off by more than a quarter of the scale): $(tr '\n' ' ' < "$2.pixels")"
}

# differing_pixels A B: for each page, its number and the count of pixels
# more than 64 grey levels apart in A and B.
differing_pixels() {
    pages=$(pdfinfo "$1" | awk '/^Pages:/ { print $2 }')
    [ "$pages" = "$(pdfinfo "$2" | awk '/^Pages:/ { print $2 }')" ] || { echo "not as many pages"; return 1; }
    page=1
    while [ "$page" -le "$pages" ]; do
        pdftoppm -gray -r 100 -f "$page" -singlefile "$1" "$1.page" &&
            pdftoppm -gray -r 100 -f "$page" -singlefile "$2" "$2.page" || { echo "pdftoppm failed"; return 1; }
        [ "$(head -c 20 "$1.page.pgm" | head -n 2)" = "$(head -c 20 "$2.page.pgm" | head -n 2)" ] ||
            { echo "page $page: not the same size"; return 1; }
        cmp -l "$1.page.pgm" "$2.page.pgm" | awk -v page="$page" '
            function value(octal,   v, i) { for (i = 1; i <= length(octal); i++) v = v * 8 + substr(octal, i, 1); return v }
            { d = value($2) - value($3); if (d > 64 || d < -64) n++ }
            END { print page, n + 0 }'
        page=$((page + 1))
    done
}

# glyphs_of PFB: the glyph names of a Type 1 font, one a line.
glyphs_of() {
    t1disasm "$1" | sed -n '/\/CharStrings/,$s/^\/\([^ ]*\) {$/\1/p' | LC_ALL=C sort -u
}

# The lines of a cjk.map-like FILE for the TFM names on stdin.
map_lines_of() {
    awk 'NR == FNR { want[$1] = 1; next } ($1 in want)' - "$1" | LC_ALL=C sort
}

do_paper() {
    prepare
    reference
    bundle "$scratch/bundle"
    b=$scratch/bundle
    # What the run read of the family, and nothing else of it, with the
    # upright Type 1 subfont of each TFM and the two maps.
    awk -v tree="$tree/" '$1 == "INPUT" && index($2, tree) == 1 { print $2 }' "$paper/paper.fls" |
        LC_ALL=C sort -u > "$scratch/family-read"
    sed -n 's|.*/\([^/]*\)\.tfm$|\1|p' "$scratch/family-read" > "$scratch/tfms-read"
    grep -q 'c70kai\.fd$' "$scratch/family-read" || fail "the paper did not read the tree's c70kai.fd"
    [ "$(wc -l < "$scratch/tfms-read")" -ge 40 ] || fail "the paper read only $(wc -l < "$scratch/tfms-read") TFMs"
    map_lines_of "$tree/fonts/map/dvips/chinese/cjk.map" < "$scratch/tfms-read" > "$scratch/lines-read"
    {
        sed 's|.*/||' "$scratch/family-read"
        sed 's/.*<[ ]*//' "$scratch/lines-read" | sort -u
        echo hzplanes-bundle.map
        echo psfonts.map
    } | LC_ALL=C sort > "$scratch/expected-files"
    ls "$b" | LC_ALL=C sort | diff "$scratch/expected-files" - > "$scratch/files.diff" ||
        { head "$scratch/files.diff" >&2; fail "the bundle's files are not the family's files read (< missing, > extra)"; }
    while read -r name; do
        cmp -s "$tree/fonts/tfm/chinese/unikai/$name.tfm" "$b/$name.tfm" || fail "$name.tfm is not the tree's"
    done < "$scratch/tfms-read"
    cmp -s "$tree/tex/latex/CJK/UTF8/c70kai.fdx" "$b/c70kai.fdx" || fail "c70kai.fdx is not the tree's"
    diff "$tree/tex/latex/CJK/UTF8/c70kai.fd" "$b/c70kai.fd" > "$scratch/fd.diff" || true
    ! grep -q '^<' "$scratch/fd.diff" || fail "the bundle's c70kai.fd lacks lines of the tree's: $(cat "$scratch/fd.diff")"
    grep -qxF '\ifx\pdfoutput\undefined\else\ifnum\pdfoutput>0 \pdfmapfile{=hzplanes-bundle.map}\fi\fi' "$b/c70kai.fd" ||
        fail "the bundle's c70kai.fd does not load hzplanes-bundle.map"
    LC_ALL=C sort "$b/hzplanes-bundle.map" | cmp -s "$scratch/lines-read" - ||
        fail "hzplanes-bundle.map is not the cjk.map lines of the TFMs read"
    # psfonts.map: those lines, and the installation's, as dvips found
    # them, of the other fonts the run read or the DVI sets (those the
    # format holds ready are read by no run): every one of them, and no
    # line from elsewhere.
    installed=$(kpsewhich -progname=dvips psfonts.map)
    {
        awk '$1 == "INPUT" && /\.tfm$/ { sub(/.*\//, "", $2); sub(/\.tfm$/, "", $2); print $2 }' "$paper/paper.fls"
        dvitype "$paper/paper.dvi" | sed -n 's/^Font [0-9]*: \([^ ]*\).*/\1/p'
    } | grep -v '^unikai' | map_lines_of "$installed" | LC_ALL=C sort -u > "$scratch/other-lines"
    [ -s "$scratch/other-lines" ] || fail "no line of $installed for the paper's other fonts"
    LC_ALL=C sort "$b/psfonts.map" > "$scratch/psfonts.sorted"
    grep '^unikai' "$scratch/psfonts.sorted" | cmp -s - "$scratch/lines-read" ||
        fail "psfonts.map's lines of unikai are not the cjk.map lines of the TFMs read"
    LC_ALL=C comm -23 "$scratch/other-lines" "$scratch/psfonts.sorted" > "$scratch/psfonts.missing"
    [ ! -s "$scratch/psfonts.missing" ] || fail "psfonts.map lacks $(tr '\n' ';' < "$scratch/psfonts.missing")"
    grep -v '^unikai' "$scratch/psfonts.sorted" | grep -vxF -f "$installed" > "$scratch/psfonts.extra" || true
    [ ! -s "$scratch/psfonts.extra" ] || fail "psfonts.map lines not $installed's: $(head -n 3 "$scratch/psfonts.extra")"
    # The summary: the files, their size, the subfonts whole and cut.
    count=$(ls "$b" | wc -l)
    total=$(cat "$b"/* | wc -c)
    kb() { echo "$((($1 + 500) / 1000)) KB"; }
    whole=0
    for pfb in "$b"/*.pfb; do whole=$((whole + $(wc -c < "$tree/fonts/type1/chinese/unikai/${pfb##*/}"))); done
    cut=$(cat "$b"/*.pfb | wc -c)
    grep -qxF "$b: $count files, $(kb "$total"); the Type 1 subfonts $(kb "$whole") whole, $(kb "$cut") cut to the glyphs the DVI sets" \
        "$b.out" || fail "summary: $(cat "$b.out"), expected $count files, $(kb "$total"), $(kb "$whole") whole, $(kb "$cut") cut"
    [ "$total" -lt 1000000 ] || fail "the bundle takes $total bytes"
    [ ! -s "$b.err" ] || fail "--bundle said: $(cat "$b.err")"
    # pdflatex's recorder file, no DVI beside it: the same bundle, but for
    # the subfonts, which are whole.
    bundle "$scratch/from-pdflatex" pdflatex.fls
    (cd "$scratch/from-pdflatex" && ls) | cmp -s "$scratch/expected-files" - ||
        fail "the bundle of pdflatex.fls holds other files than that of latex's"
    while read -r name; do
        case $name in
            *.pfb) same=$tree/fonts/type1/chinese/unikai/$name ;;
            *) same=$b/$name ;;
        esac
        cmp -s "$same" "$scratch/from-pdflatex/$name" || fail "the bundle of pdflatex.fls: $name is not $same"
    done < "$scratch/expected-files"

    elsewhere fresh "$b"
    for route in pdflatex dvips; do
        same_pages "$paper/ref-$route.pdf" "$scratch/beside-fresh/$route.pdf"
        grep -q '汉字字体的子字体切分与排版' "$scratch/beside-fresh/$route.pdf.txt" &&
            grep -q '天地玄黄，宇宙洪荒。日月盈昃' "$scratch/beside-fresh/$route.pdf.txt" ||
            fail "pdftotext does not give the paper's text back from $route.pdf"
    done
    [ "$(grep -c '^HZKaiUni' "$scratch/beside-fresh/pdflatex.pdf.names")" -ge 40 ] ||
        fail "the subfonts are not the PDF's fonts: $(tr '\n' ' ' < "$scratch/beside-fresh/pdflatex.pdf.names")"
    # The comparison sees one character changed for another.
    mkdir -p "$scratch/changed"
    sed 's/天地玄黄/夫地玄黄/' "$paper/paper.tex" > "$scratch/changed/paper.tex"
    (cd "$scratch/changed" && for pass in 1 2; do
         pdflatex -interaction=nonstopmode -halt-on-error -jobname=paper \
             '\pdfmapfile{=cjk.map}\input{paper.tex}' > paper.pdflatex.out 2>&1 || exit 1
     done) || fail "pdflatex of the changed paper failed"
    differing_pixels "$paper/ref-pdflatex.pdf" "$scratch/changed/paper.pdf" > "$scratch/changed/pixels" || true
    awk '$2 > 8 { seen = 1 } END { exit !seen }' "$scratch/changed/pixels" ||
        fail "the page comparison missed 天 changed to 夫: $(tr '\n' ' ' < "$scratch/changed/pixels")"
}

do_cut() {
    prepare
    typeset_latex "$paper"
    bundle "$scratch/cut"
    mv "$paper/paper.dvi" "$paper/paper.dvi.aside"
    bundle "$scratch/whole"
    mv "$paper/paper.dvi.aside" "$paper/paper.dvi"
    grep -q ' whole$' "$scratch/whole.out" || fail "the bundle without the DVI: $(cat "$scratch/whole.out")"
    (cd "$scratch/cut" && ls) > "$scratch/cut.files"
    (cd "$scratch/whole" && ls) | cmp -s "$scratch/cut.files" - || fail "the cut and the whole bundle hold other files"
    paper_glyphs > "$scratch/paper-glyphs"
    lacking=0
    while read -r name; do
        case $name in
            *.pfb)
                cmp -s "$scratch/whole/$name" "$tree/fonts/type1/chinese/unikai/$name" ||
                    fail "the whole bundle's $name is not the tree's"
                plane=$(echo "${name#unikai}" | sed 's/\.pfb$//' | tr a-z A-Z)
                { echo .notdef; grep "^uni$plane..\$" "$scratch/paper-glyphs" || true; } |
                    LC_ALL=C sort > "$scratch/expected"
                glyphs_of "$scratch/cut/$name" > "$scratch/got" || fail "t1disasm can't read the cut $name"
                diff "$scratch/expected" "$scratch/got" > "$scratch/glyphs.diff" ||
                    fail "the cut $name: glyphs not those the paper sets and .notdef (< missing, > extra): $(tr '\n' ' ' < "$scratch/glyphs.diff")"
                # A character the paper lacks and the subfont has.
                glyphs_of "$scratch/whole/$name" | LC_ALL=C comm -23 - "$scratch/expected" | head -n 1 > "$scratch/lacked"
                if [ -s "$scratch/lacked" ]; then
                    lacking=$((lacking + 1))
                    ! grep -qx "$(cat "$scratch/lacked")" "$scratch/got" || fail "the cut $name holds $(cat "$scratch/lacked")"
                fi
                [ "$(wc -c < "$scratch/cut/$name")" -lt "$(wc -c < "$scratch/whole/$name")" ] ||
                    [ ! -s "$scratch/lacked" ] || fail "the cut $name is no smaller than the whole one"
                ;;
            *) cmp -s "$scratch/cut/$name" "$scratch/whole/$name" || fail "$name differs between the cut and the whole bundle" ;;
        esac
    done < "$scratch/cut.files"
    [ "$lacking" -gt 20 ] || fail "only $lacking subfonts hold glyphs the paper lacks"
    elsewhere whole "$scratch/whole"
    elsewhere cut "$scratch/cut"
    for route in pdflatex dvips; do
        same_pages "$scratch/beside-whole/$route.pdf" "$scratch/beside-cut/$route.pdf"
    done
}

# refuse ROW DIR FLS PATTERN: --bundle DIR FLS exits 1 with one line that
# holds PATTERN, and writes nothing: a DIR that was not there is not made,
# one with a file keeps just that file.
refuse() {
    for state in missing kept; do
        rm -rf "$2"
        if [ "$state" = kept ]; then mkdir -p "$2" && echo "an older file" > "$2/keep"; fi
        status=0
        (cd "$paper" && "$HZ_INSTALL" --bundle "$2" "$3" > "$2.out" 2> "$2.err") || status=$?
        [ "$status" -eq 1 ] || fail "$1: exit $status, expected 1: $(cat "$2.err" "$2.out")"
        [ "$(wc -l < "$2.err")" -eq 1 ] && [ ! -s "$2.out" ] ||
            fail "$1: not one line: $(cat "$2.err" "$2.out")"
        grep -q -F -- "$4" "$2.err" || fail "$1: the message does not name $4: $(cat "$2.err")"
        case $state in
            missing) [ ! -e "$2" ] || fail "$1: $2 made: $(ls -A "$2")" ;;
            kept) [ "$(ls -A "$2")" = keep ] && [ "$(cat "$2/keep")" = "an older file" ] ||
                      fail "$1: $2 changed: $(ls -A "$2")" ;;
        esac
    done
}

# typeset_row TREE: the row's paper (the Chinese one unless the row wrote
# another) through latex -recorder, with TREE as TEXMFHOME.
typeset_row() {
    [ -f "$row/paper.tex" ] || cp "$paper/paper.tex" "$row/"
    (TEXMFHOME=$1 && export TEXMFHOME && typeset_latex "$row")
}

took_zhmetrics() {
    grep -q "^INPUT $zhmetrics_fd\$" "$fls" || fail "$name: TeX did not take $zhmetrics_fd"
}

do_refusals() {
    prepare
    typeset_latex "$paper"
    fd=$tree/tex/latex/CJK/UTF8/c70kai.fd
    tfm=$tree/fonts/tfm/chinese/unikai/unikai4e.tfm
    # shellcheck disable=SC2034 # read by the rows
    zhmetrics_tfm=$(kpsewhich -var-value TEXMFDIST)/fonts/tfm/zhmetrics/unikai/unikai4e.tfm
    grep -q "^INPUT $tfm\$" "$paper/paper.fls" && grep -q "^INPUT $fd\$" "$paper/paper.fls" ||
        fail "the paper did not read $tfm and $fd"
    failed=
    # row | what makes the row's recorder file $fls in its folder $row |
    # what the message must name. Without the family's .fd in the tree
    # (fd-not-installed), or without the tree (zhmetrics-only), TeX takes
    # zhmetrics' c70kai.fd; the tree's TFMs still come first.
    while IFS='|' read -r name make named; do
        row=$scratch/row-$name
        mkdir -p "$row"
        fls=$row/paper.fls
        eval "$make"
        (refuse "$name" "$row/bundle" "$fls" "$(eval "echo \"$named\"")") || failed="$failed $name"
    done <<'EOF'
latin|printf '%s\n' '\documentclass{article}' '\begin{document}' 'No Chinese.' '\end{document}' > "$row/paper.tex"; typeset_row "$tree"|the run read no subfont of an hzplanes family
zhmetrics-only|typeset_row "$scratch/empty"; took_zhmetrics|the run read no subfont of an hzplanes family
fd-elsewhere|sed "s#^INPUT $fd\$#INPUT $zhmetrics_fd#" "$paper/paper.fls" > "$fls"|$zhmetrics_fd
tfm-elsewhere|sed "s#^INPUT $tfm\$#INPUT $zhmetrics_tfm#" "$paper/paper.fls" > "$fls"|$zhmetrics_tfm
fd-not-installed|cp -R "$tree" "$row/texmf"; rm "$row/texmf/tex/latex/CJK/UTF8/c70kai.fd"; typeset_row "$row/texmf"; took_zhmetrics|$zhmetrics_fd
tfm-gone|cp -R "$tree" "$row/texmf"; typeset_row "$row/texmf"; rm "$row/texmf/fonts/tfm/chinese/unikai/unikai4e.tfm"|$row/texmf/fonts/tfm/chinese/unikai/unikai4e.tfm
fd-gone|cp -R "$tree" "$row/texmf"; typeset_row "$row/texmf"; rm "$row/texmf/tex/latex/CJK/UTF8/c70kai.fd"|$row/texmf/tex/latex/CJK/UTF8/c70kai.fd
EOF
    [ -z "$failed" ] || fail "rows failed:$failed"
}

case $case_name in
    paper) do_paper ;;
    cut) do_cut ;;
    refusals) do_refusals ;;
    *) fail "unknown case" ;;
esac
