# The checks of the typesetting tests, sourced by typeset_test.sh: the run's
# tree, what kpathsea finds in the private TeX tree, the drivers' messages,
# the PDF's fonts, glyphs and bookmarks. They read the settings of
# typeset_test.sh's scheme_settings (family, slfamily, planes, fds,
# fullname, kind, table) and fail the test on the first fault.
# shellcheck shell=sh disable=SC2154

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

# Every subfont of a collection must come from the face named fullname.
check_face() {
    [ -n "$fullname" ] || return 0
    wrong=$(grep -H '^FullName' "$1"/fonts/afm/chinese/"$family"/*.afm |
                grep -v -F ":FullName $fullname" | head -n 3 || true)
    [ -z "$wrong" ] || fail "subfonts not from the face $fullname: $wrong"
}

# Every line of cjk.map names one subfont; each must have its five files.
# A family with font definition files has its vertical subfont besides
# the planes, and an .fdx beside each .fd.
check_tree() {
    names=$(awk '{print $1}' "$1/cjk.map")
    count=$(printf '%s\n' "$names" | grep -c .) || true
    subfonts=$planes
    [ -z "$fds" ] || subfonts=$((planes + 1))
    [ "$count" -eq $((subfonts * 2)) ] ||
        fail "cjk.map has $count entries, expected $((subfonts * 2))"
    missing=
    for fd in $fds; do
        [ -s "$1/tex/latex/CJK/${fd%.fd}.fdx" ] || missing="$missing ${fd%.fd}.fdx"
    done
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
# its own one of the two maps that share the family's name. fds holds the
# font definition files as ENCODING_FOLDER/FILE (GB/c19song.fd).
check_tree_lookup() {
    specs=
    for fd in $fds; do specs="$specs latex:${fd#*/}:tex/latex/CJK/${fd%/*}"; done
    # shellcheck disable=SC2086
    check_lookup "$1" $specs \
        "pdflatex:$family.map:fonts/map/pdftex" \
        "dvipdfmx:$family.map:fonts/map/dvipdfmx" \
        "dvips:cjk.map:fonts/map/dvips" \
        "pdftex:${first}.enc:fonts/enc" \
        "dvips:${first}.pfb:fonts/type1" \
        "latex:${first}.tfm:fonts/tfm"
    check_font_found "$1" pdftex
}

# check_font_found TREE PROG: kpsewhich, as PROG, finds the TrueType font
# in TREE's fonts/truetype, or finds the very file HZ_FONT (through
# OSFONTDIR, say), which hzplanes-install then does not copy.
check_font_found() {
    found=$(kpsewhich -progname="$2" "$(basename "$HZ_FONT")" || true)
    case $found in
        "$1/fonts/truetype"/*) return 0 ;;
        "") fail "kpsewhich -progname=$2 $(basename "$HZ_FONT") finds nothing" ;;
    esac
    [ "$(readlink -f "$found")" = "$(readlink -f "$HZ_FONT")" ] ||
        fail "kpsewhich -progname=$2 finds $found, neither $HZ_FONT nor a copy in $1/fonts/truetype"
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

# check_glyphs PDF SHIFT [CHECK_OPTION...]: the page's glyphs are the
# TrueType font's (those of face HZ_FACE, not of HZ_WRONG_FACE), and the
# comparison rejects wrong characters and glyphs SHIFT pixels off.
check_glyphs() {
    pgm=${1%.pdf}.pgm
    pdftoppm -gray -r "$dpi" -singlefile "$1" "${pgm%.pgm}" 2> "${pgm%.pgm}.pdftoppm.out" ||
        { tail -n 5 "${pgm%.pgm}.pdftoppm.out" >&2; fail "pdftoppm $1 failed"; }
    shift_px=$2
    shift 2
    "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_FACE" "$@" ||
        fail "glyphs of $pgm differ from the TrueType font"
    if [ -n "${HZ_WRONG_FACE:-}" ]; then
        # Status 1: some cells differ from that face; 2 would be a check
        # that could not run at all (a character the face lacks).
        status=0
        "$HZ_GLYPHPAGE" check "$table" "$kind" "$pgm" "$HZ_FONT" "$dpi" --face "$HZ_WRONG_FACE" "$@" \
            > "${pgm%.pgm}.wrong-face.txt" 2>&1 || status=$?
        case $status in
            0) fail "$pgm shows the glyphs of face $HZ_WRONG_FACE as well" ;;
            1) ;;
            *) fail "$pgm: the check against face $HZ_WRONG_FACE failed to run (see ${pgm%.pgm}.wrong-face.txt)" ;;
        esac
    fi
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
# font and, for dvipdfmx, the CMap unless it is one dvipdfmx has built in.
register() {
    case $1 in
        cidmap) file=cid-x.map prog=dvipdfmx ;;
        ttf2pk) file=ttfonts.map prog=ttf2pk ;;
    esac
    hz_register_"$1" "$work/run" "$work/texmf" || fail "$file not filed into $work/texmf"
    sfd=$(sed -n '1s/^[^@]*@\([^@]*\)@.*/\1/p' "$work/run/$file")
    cmap=
    if [ "$1" = cidmap ]; then
        cmap=$(awk 'NR == 1 { print $2 }' "$work/run/$file")
        case $cmap in unicode | Identity-*) cmap= ;; esac
    fi
    check_lookup "$work/texmf" "$prog:$file:fonts/map/$prog" "$prog:$sfd.sfd:" \
        ${cmap:+"$prog:cmap=$cmap:"}
    check_font_found "$work/texmf" "$prog"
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

# check_outline PDF "LEVEL TITLE"...: the PDF's bookmarks, in order, are
# exactly these, each at its level of the outline (1 for the top).
# pdftohtml reads the outline's /Title strings (UTF-16BE with hyperref's
# unicode option) and gives them in UTF-8, nested as the outline is.
check_outline() {
    pdf=$1
    shift
    pdftohtml -q -xml -i -stdout "$pdf" > "$pdf.xml" || fail "pdftohtml $pdf failed"
    awk '/^<outline>$/ { level++ } /^<\/outline>$/ { level-- }
         sub(/^<item[^>]*>/, "") && sub(/<\/item>$/, "") { print level " " $0 }' \
        "$pdf.xml" > "$pdf.outline"
    printf '%s\n' "$@" | cmp -s - "$pdf.outline" ||
        fail "bookmarks of $pdf: '$(tr '\n' ';' < "$pdf.outline")', expected '$*'"
}
