# Shell functions shared by scripts/demo.sh and the typesetting tests: the
# steps that install a hzplanes run into a TeX tree and typeset with it.
# They are the steps the README's "Installing into TeX" section gives.
# Source this file; every function returns non-zero on failure.

# hz_install_tree WORKDIR TREE FAMILY FONTFILE
# Files the output of one hzplanes run (in WORKDIR, family directory name
# FAMILY, e.g. gbksong) into the TeX tree TREE where kpathsea finds each kind
# of file without changed search paths: fonts/ and tex/ as they are, the
# encoding files under fonts/enc, the maps under fonts/map/<driver>, the
# TrueType file (which the pdfTeX map names) under fonts/truetype.
hz_install_tree() {
    hz_work=$1 hz_tree=$2 hz_family=$3 hz_font=$4
    mkdir -p "$hz_tree/fonts/enc/chinese" \
             "$hz_tree/fonts/map/dvips/chinese" \
             "$hz_tree/fonts/map/pdftex/chinese" \
             "$hz_tree/fonts/map/dvipdfmx/chinese" \
             "$hz_tree/fonts/truetype/chinese" || return 1
    cp -R "$hz_work/fonts" "$hz_work/tex" "$hz_tree/" &&
    cp -R "$hz_work/dvips/chinese/$hz_family" "$hz_tree/fonts/enc/chinese/" &&
    cat "$hz_work/cjk.map" >> "$hz_tree/fonts/map/dvips/chinese/cjk.map" &&
    cp "$hz_work/pdftex/config/$hz_family.map" "$hz_tree/fonts/map/pdftex/chinese/" &&
    cp "$hz_work/dvipdfm/config/$hz_family.map" "$hz_tree/fonts/map/dvipdfmx/chinese/" &&
    cp "$hz_font" "$hz_tree/fonts/truetype/chinese/"
}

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
