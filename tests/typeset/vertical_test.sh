#!/bin/sh
# Vertical typesetting tests: a run's vertical subfont and .fdx, through
# CJKvert, on a page whose glyphs vertpage measures.
#
#   vertical_test.sh convert CASE WORK
#   vertical_test.sh install CASE RUN WORK
#   vertical_test.sh route CASE ROUTE WORK
#   vertical_test.sh broken CASE WORK
#
# CASE:  FONT-utf8 (-utf8) or FONT-gbk (-c -gbk), FONT one of kai
#        (gkai00mp.ttf: no GSUB vert, every vertical form made from the
#        horizontal glyph), noto (Noto Serif CJK: the forms of its GSUB
#        vert), droid (Droid Sans Fallback: its GSUB vert points at wrong
#        glyphs and is left aside, the presentation forms serve), gbsn
#        (gbsn00lp.ttf, made forms as kai; for the Windows programs' runs).
# install: the run made elsewhere in RUN (by the Windows programs) into
#        WORK's tree, as convert does with its own.
# ROUTE: dvips (latex, dvips with cjk.map, ps2pdf), pdftex (pdflatex with
#        the family's pdfTeX map: the planes from the TrueType font, the
#        vertical subfont as Type 1), pdftex-cjkmap (pdflatex with cjk.map),
#        dvipdfmx (latex, dvipdfmx with the family's dvipdfm map).
# broken: the .fdx (and cjk.map) spoilt in the ways of do_broken; the
#        measures must catch each.
# Environment (set by CMake): HZ_BIN_DIR, HZ_INSTALL, HZ_TOOLS_DIR,
# HZ_VERTPAGE, HZ_FONT, HZ_SOURCE_DIR.
set -eu

. "$HZ_SOURCE_DIR/scripts/lib/texinstall.sh"
. "$HZ_SOURCE_DIR/tests/typeset/typeset_checks.sh"

# The page's geometry, which vertpage is told: a big size, so that a
# pixel at 300 dpi is 0.006 em; the lines (the columns, once the page is
# turned) start ORIGIN_PT from the left edge.
dpi=300 em_pt=40 origin_pt=20

# Every other cell is 口, between the forms of three columns; each group is
# typeset upright, bold and slanted. Droid Sans Fallback has no — or …
# (its Latin companion font has).
case_settings() {
    forms="，。、．「」 （）《》【】 ：；！？—…" made=no
    case $1 in
        kai-*) key=kai made=yes ;;
        gbsn-*) key=song made=yes ;;
        noto-*) key=song ;;
        droid-*) key=hei forms="，。、．「」 （）《》【】 ：；！？" ;;
        *) fail "unknown case $1" ;;
    esac
    case $1 in
        *-utf8) options=-utf8 encoding=UTF8 package=CJKutf8 family=uni$key fdx=UTF8/c70$key.fdx ;;
        *-gbk) options="-c -gbk" encoding=GBK package=CJK family=gbk$key fdx=GB/c19$key.fdx ;;
    esac
    [ -f "$HZ_FONT" ] || fail "$HZ_FONT not found (scripts/install-deps.sh installs it)"
}

# class_of FORM SHAPE: the class of a form's cell, as vertpage's layout
# names it; a slanted dash shows whether the vertical subfont is slanted
# (dvips and dvipdfmx slant the one font pdffonts lists). In the UTF8
# encoding the LaTeX kernel's inputenc takes — and … (and every other
# character it knows) before CJKutf8 does: the Latin font sets them,
# unturned. A font's own vertical colon and the like need not be centred
# (Noto Serif CJK SC puts its ：；！？ right of the line): only the forms
# made from the horizontal glyph are.
class_of() {
    case $1 in
        口) echo B ;;
        ，|。|、|．) echo C ;;
        ：|；|！|？) case $made in yes) echo M ;; *) echo S ;; esac ;;
        —|…) case $encoding:$1:$2 in UTF8:*) echo U ;; *:—:textit) echo K ;; *:—:*) echo L ;; *) echo E ;; esac ;;
        *) echo O ;;
    esac
}

do_convert() {
    case_settings "$1"
    work=$2
    need_tools t1asm afm2tfm kpsewhich
    rm -rf "$work"
    mkdir -p "$work/run"
    cp "$HZ_SOURCE_DIR/hzplanes.ini" "$work/run/"
    # shellcheck disable=SC2086
    (cd "$work/run" &&
     PATH=$HZ_BIN_DIR:$HZ_TOOLS_DIR:$PATH hzplanes $options "$HZ_FONT" $key \
         > hzplanes.out 2>&1) ||
        { tail -n 5 "$work/run/hzplanes.out" >&2; fail "hzplanes $options failed"; }
    install_run "$work"
}

do_install() {
    case_settings "$1"
    work=$3
    need_tools kpsewhich
    rm -rf "$work"
    mkdir -p "$work"
    cp -R "$2" "$work/run"
    install_run "$work"
}

# install_run WORK: WORK/run into the private tree WORK/texmf, checked.
install_run() {
    [ -s "$work/run/tex/latex/CJK/$fdx" ] || fail "the run wrote no $fdx"
    (cd "$work/run" && "$HZ_INSTALL" --tree "$work/texmf" --font "$HZ_FONT") \
        > "$work/install.out" 2>&1 ||
        { cat "$work/install.out" >&2; fail "hzplanes-install --tree $work/texmf failed"; }
    hz_private_tex "$work/texmf" "$work/scratch"
    check_lookup "$work/texmf" "latex:${fdx#*/}:tex/latex/CJK/${fdx%/*}" \
        "dvips:${family}v.pfb:fonts/type1" "latex:${family}slv.tfm:fonts/tfm"
}

# write_page DIR: DIR/page.tex, in the encoding's bytes; DIR/page.layout,
# vertpage's classes of its cells; DIR/page.expected, the text pdftotext
# must give back (the Latin font's … is three full stops).
write_page() {
    : > "$1/page.layout"
    : > "$1/page.expected"
    {
        printf '%s\n' '\RequirePackage{fix-cm}' '\documentclass{article}' \
            "\\usepackage{$package}" '\usepackage{CJKvert}' \
            '\hoffset=-1in \voffset=-1in \headheight=0pt \headsep=0pt \footskip=0pt' \
            "\\oddsidemargin=${origin_pt}pt \\topmargin=${origin_pt}pt" \
            '\textwidth=600pt \textheight=600pt \paperwidth=640pt \paperheight=640pt' \
            '\ifnum\pdfoutput>0 \pdfpagewidth=\paperwidth \pdfpageheight=\paperheight' \
            '\else\AtBeginDvi{\special{papersize=640pt,640pt}}\fi' \
            '\pagestyle{empty}\parindent=0pt \parskip=0pt \tracinglostchars=2' \
            '\begin{document}' "\\begin{CJK}{$encoding}{$key}\\fontsize{${em_pt}}{${em_pt}}\\selectfont"
        for shape in textup textbf textit; do
            for group in $forms; do
                text=口口 layout=BB
                for form in $(printf '%s' "$group" | LC_ALL=C.UTF-8 sed 's/./& /g'); do
                    text=$text${form}口 layout=$layout$(class_of "$form" "$shape")B
                done
                printf '\\%s{%s}\\par\n' "$shape" "$text"
                echo "$layout" >> "$1/page.layout"
                printf '%s' "$text" >> "$1/page.expected"
            done
        done
        printf '%s\n' '\end{CJK}' '\end{document}'
    } > "$1/page.utf8.tex"
    if [ "$encoding" = UTF8 ]; then
        mv "$1/page.utf8.tex" "$1/page.tex"
        sed -i 's/…/.../g' "$1/page.expected"
    else
        iconv -f UTF-8 -t GBK "$1/page.utf8.tex" > "$1/page.tex" || fail "iconv -t GBK failed"
    fi
}

# typeset_page DIR ROUTE: DIR/page.pdf through ROUTE.
typeset_page() {
    case $2 in
        # ps2pdf would turn the page whose text runs mostly turned (/Rotate).
        dvips) GS_OPTIONS=-dAutoRotatePages=/None hz_typeset_dvips "$1" page ;;
        pdftex) hz_typeset_pdftex "$1" page "$family.map" ;;
        pdftex-cjkmap) hz_typeset_pdftex "$1" page cjk.map ;;
        dvipdfmx) hz_typeset_dvipdfmx "$1" page "$family.map" ;;
        *) fail "unknown route $2" ;;
    esac || { tail -n 20 "$1"/page.*out >&2; fail "typesetting through $2 failed"; }
}

# measure DIR: vertpage's status on DIR/page.pdf (0, or 1 with its
# findings in DIR/page.measures); 2, a page it could not measure, fails.
measure() {
    pdftoppm -gray -r "$dpi" -singlefile "$1/page.pdf" "$1/page" 2> "$1/page.pdftoppm.out" ||
        { cat "$1/page.pdftoppm.out" >&2; fail "pdftoppm $1/page.pdf failed"; }
    status=0
    "$HZ_VERTPAGE" "$1/page.pgm" "$dpi" "$em_pt" "$origin_pt" "$1/page.layout" \
        > "$1/page.measures" 2>&1 || status=$?
    [ "$status" -le 1 ] || { cat "$1/page.measures" >&2; fail "vertpage could not measure $1/page.pgm"; }
    return "$status"
}

# Both bold shapes print each CJK glyph three times over: pdftotext gives
# it thrice, so runs of one character count once on either side.
text_back() {
    pdftotext -raw "$1/page.pdf" - | tr -d ' \n\f' | LC_ALL=C.UTF-8 sed -E 's/(.)\1+/\1/g' \
        > "$1/page.txt"
    LC_ALL=C.UTF-8 sed -E 's/(.)\1+/\1/g' "$1/page.expected" | cmp -s - "$1/page.txt"
}

start_test() {
    case_settings "$1"
    work=$2 dir=$2/$3
    need_tools latex pdflatex dvips dvipdfmx ps2pdf pdffonts pdftotext pdftoppm iconv
    [ -d "$work/texmf" ] || fail "$work/texmf missing: the convert test did not run"
    hz_private_tex "$work/texmf" "$work/scratch"
    rm -rf "$dir"
    mkdir -p "$dir"
    write_page "$dir"
}

do_route() {
    start_test "$1" "$3" "$2"
    typeset_page "$dir" "$2"
    check_messages "$dir/page.log" "$dir"/page.*.out
    # The forms come from the vertical subfont; pdfTeX names its slanted
    # copy apart, which dvips and dvipdfmx slant where they draw it.
    vfont=$(awk -v n="${family}v" '$1 == n { print $2 }' "$work/run/cjk.map")
    names=$vfont
    case $2 in pdftex*) names="$vfont $vfont-Slant_167" ;; esac
    pdffonts "$dir/page.pdf" > "$dir/page.fonts" || fail "pdffonts failed"
    for name in $names; do
        grep -q "^[A-Z]*+$name " "$dir/page.fonts" ||
            fail "$dir/page.pdf has no font $name (see page.fonts)"
    done
    measure "$dir" || { cat "$dir/page.measures" >&2; fail "the vertical forms through $2 are not as they should be"; }
    case $2 in
        pdftex*) text_back "$dir" ||
            fail "pdftotext gives '$(cat "$dir/page.txt")', not the page's characters" ;;
    esac
}

# vkey HEX FDX: the key (PLANE/CODE) in FDX of U+HEX, whose form comes
# from the vertical subfont: that of the \CJKvdef line that draws the
# subfont's glyph of it.
vkey() {
    index=$(awk -v g="uni$1.vert" '$8 == g { print $2 }' \
                "$work/texmf/fonts/afm/chinese/$family/${family}v.afm")
    [ -n "$index" ] || fail "${family}v.afm has no vertical form of U+$1"
    vk=$(sed -n "s|^\\\\CJKvdef{m/n/\\([0-9a-f]*/[0-9]*\\)}{.*\\\\CJKsymbol{$index}}\$|\\1|p" "$2")
    [ -n "$vk" ] || fail "$2 draws no character with glyph $index of ${family}v"
    echo "$vk"
}

# spoil_lines FDX: FDX with the lines of the comma and of 「 taken out
# (the horizontal forms, turned upright, stand in); for the made forms
# the colon's too (the horizontal one is not centred); and in the GBK
# encoding, where the dash is CJK's, the dash drawn as the comma. In the
# UTF8 encoding the ToUnicode map of 、 names the presentation form.
# Prints on descriptor 3 what vertpage and the text check must find.
spoil_lines() {
    comma=$(vkey FF0C "$1")
    bracket=$(vkey 300C "$1")
    drop="$comma|$bracket"
    printf '%s\n' 'column 1, cell 3 \(C\)' 'column 4, cell 3 \(C\)' 'column 7, cell 3 \(C\)' \
        'column 1, cell 11 \(O\)' 'column 7, cell 11 \(O\)' >&3
    if [ "$made" = yes ]; then
        colon=$(vkey FF1A "$1")
        drop="$drop|$colon"
        printf '%s\n' 'column 3, cell 3 \(M\): centred' 'column 6, cell 3 \(M\): centred' >&3
    fi
    comma_index=$(sed -n "s|^\\\\CJKvdef{m/n/$comma}{.*\\\\CJKsymbol{\\([0-9]*\\)}}\$|\\1|p" "$1")
    dash=none
    case $encoding:$forms in
        GBK:*—*) dash=$(vkey 2014 "$1")
                 printf '%s\n' 'column 3, cell 11 \(L\): centred' 'column 9, cell 11 \(K\): .*shorter' >&3 ;;
        UTF8:*) echo text >&3 ;;
    esac
    grep -v -E "/(n|it|sl)/($drop)}" "$1" |
        sed -e "s|^\\(\\\\CJKvdef{m/n/$dash}{.*\\\\CJKsymbol{\\)[0-9]*}}\$|\\1$comma_index}}|" \
            -e 's|<3001>|<FE11>|'
}

# Each way to spoil the .fdx, through pdfTeX with cjk.map, and what must
# catch it: the advances of the cells for a missing .fdx and for a wrong
# full height, the findings of spoil_lines for its lines; and, where a
# dash is slanted, cjk.map's slanted vertical subfont left upright. Column and cell
# numbers are those of write_page: the comma in cell 3 of columns 1, 4 and
# 7 (upright, bold, slanted), 「 in cell 11 of the same, the colon in cell 3
# of columns 3, 6 and 9, the dash in cell 11 of the same.
do_broken() {
    start_test "$1" "$2" broken
    cjk=$work/texmf/tex/latex/CJK/$fdx
    variants="nofdx fullheight lines"
    case $encoding:$forms in GBK:*—*) variants="$variants upright" ;; esac
    for variant in $variants; do
        v=$dir/$variant
        mkdir -p "$v"
        cp -rs "$work/texmf" "$v/texmf"
        good=$cjk spoilt=$v/texmf/tex/latex/CJK/$fdx
        [ "$variant" != upright ] || good=$work/texmf/fonts/map/dvips/chinese/cjk.map spoilt=$v${good#"$work"}
        rm "$spoilt"
        case $variant in
            nofdx) echo 'advances|no 口|columns on the page' > "$v/expected" ;;
            fullheight) sed 's/^\\CJKvdef{fullheight}{1em}$/\\CJKvdef{fullheight}{1.05em}/' "$good" > "$spoilt"
                        echo 'advances 1\.0[45]' > "$v/expected" ;;
            lines) spoil_lines "$good" > "$spoilt" 3> "$v/expected" ;;
            upright) sed "/^${family}slv /s/\" [.0-9]* SlantFont \"//" "$good" > "$spoilt"
                     echo 'column 9, cell 11 \(K\): .*not slanted' > "$v/expected" ;;
        esac
        cmp -s "$good" "$spoilt" && fail "$variant: ${good##*/} is not spoilt"
        cp "$dir/page.tex" "$dir/page.layout" "$dir/page.expected" "$v/"
        hz_private_tex "$v/texmf" "$v/scratch"
        typeset_page "$v" pdftex-cjkmap
        measure "$v" && fail "$variant: the measures accept the page of the spoilt ${good##*/}"
        while read -r finding; do
            if [ "$finding" = text ]; then
                ! text_back "$v" || fail "$variant: the text check accepts the spoilt .fdx's text"
            else
                grep -q -E "$finding" "$v/page.measures" ||
                    { cat "$v/page.measures" >&2; fail "$variant: no finding like '$finding'"; }
            fi
        done < "$v/expected"
    done
}

case ${1:-} in
    convert) [ $# -eq 3 ] || fail "usage: convert CASE WORK"; do_convert "$2" "$3" ;;
    install) [ $# -eq 4 ] || fail "usage: install CASE RUN WORK"; do_install "$2" "$3" "$4" ;;
    route) [ $# -eq 4 ] || fail "usage: route CASE ROUTE WORK"; do_route "$2" "$3" "$4" ;;
    broken) [ $# -eq 3 ] || fail "usage: broken CASE WORK"; do_broken "$2" "$3" ;;
    *) fail "usage: vertical_test.sh convert|install|route|broken ..." ;;
esac
