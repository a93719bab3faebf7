# Shell functions shared by scripts/demo.sh and the typesetting tests: a
# private TeX for a tree that scripts/hzplanes-install filled, and the
# typesetting routes through dvips, pdfTeX and dvipdfmx.
# Source this file; every function returns non-zero on failure.

# hz_private_tex TREE SCRATCH
# Makes TREE the TEXMFHOME of this shell and keeps TeX's caches in SCRATCH,
# so that nothing outside them is read from a user's own tree or written.
# Font generation is off: a font that is not found must fail, not turn
# into a Metafont run.
hz_private_tex() {
    TEXMFHOME=$1
    TEXMFVAR=$2/texmf-var
    TEXMFCONFIG=$2/texmf-config
    MKTEXPK=0 MKTEXTFM=0 MKTEXMF=0
    export TEXMFHOME TEXMFVAR TEXMFCONFIG MKTEXPK MKTEXTFM MKTEXMF
    mkdir -p "$TEXMFVAR" "$TEXMFCONFIG"
}

# hz_typeset_dvips DIR JOB: latex, dvips with cjk.map, ps2pdf -> JOB.pdf
hz_typeset_dvips() {
    (cd "$1" &&
     latex -interaction=nonstopmode -halt-on-error "$2.tex" > "$2.latex.out" 2>&1 &&
     dvips -q -u +cjk.map -o "$2.ps" "$2.dvi" > "$2.dvips.out" 2>&1 &&
     ps2pdf "$2.ps" "$2.pdf" > "$2.ps2pdf.out" 2>&1)
}

# hz_typeset_pdftex DIR JOB MAP: pdflatex with the family's pdfTeX map
hz_typeset_pdftex() {
    (cd "$1" &&
     pdflatex -interaction=nonstopmode -halt-on-error -jobname="$2" \
         "\\pdfmapfile{+$3}\\input{$2.tex}" > "$2.pdflatex.out" 2>&1)
}

# hz_typeset_dvipdfmx DIR JOB MAP: latex, dvipdfmx with the family's map
hz_typeset_dvipdfmx() {
    (cd "$1" &&
     latex -interaction=nonstopmode -halt-on-error "$2.tex" > "$2.latex.out" 2>&1 &&
     dvipdfmx -f "$3" -o "$2.pdf" "$2.dvi" > "$2.dvipdfmx.out" 2>&1)
}

# hz_font_problems FILE...: prints the lines of LaTeX logs and driver output
# that report a font, glyph or character that could not be used; returns 1
# when there is any.
hz_font_problems() {
    grep -H -i -E 'missing character|font warning|not loadable|font shape|not found|mktexpk|mktextfm|could not locate|warning|error|unknown|no entry' "$@" && return 1
    return 0
}
