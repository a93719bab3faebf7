# Shell functions shared by scripts/demo.sh and the typesetting tests: a
# private TeX for a tree that hzplanes-install filled, the run's
# registrations for dvipdfmx (cid-x.map) and ttf2pk (ttfonts.map) filed
# into it, and the typesetting routes through dvips, pdfTeX, dvipdfmx and
# ttf2pk's PK fonts. Source this file; every function returns non-zero on
# failure.

# hz_private_tex TREE SCRATCH
# Makes TREE the TEXMFHOME of this shell and keeps TeX's caches in SCRATCH,
# so that nothing outside them is read from a user's own tree or written.
# Font generation is off: a font that is not found must fail, not turn
# into a Metafont run (hz_typeset_ttf2pk turns it on for its dvips run).
hz_private_tex() {
    TEXMFHOME=$1
    TEXMFVAR=$2/texmf-var
    TEXMFCONFIG=$2/texmf-config
    VARTEXFONTS=$2/texfonts
    MKTEXPK=0 MKTEXTFM=0 MKTEXMF=0
    export TEXMFHOME TEXMFVAR TEXMFCONFIG VARTEXFONTS MKTEXPK MKTEXTFM MKTEXMF
    mkdir -p "$TEXMFVAR" "$TEXMFCONFIG"
}

# hz_register_cidmap RUN TREE
# Files the run's cid-x.map into TREE, where `dvipdfmx -f cid-x.map` finds
# it before TeX Live's own, and makes the Adobe CMaps its lines name
# (UniGB-UCS2-H; not `unicode`, which dvipdfmx has built in) findable:
# kpathsea finds poppler-data's only through texlive-lang-cjk's links or
# CMAPFONTS.
hz_register_cidmap() {
    mkdir -p "$2/fonts/map/dvipdfmx/chinese" &&
        cp "$1/cid-x.map" "$2/fonts/map/dvipdfmx/chinese/" || return 1
    hz_cmaps_missing=$(awk '{ sub(/\r$/, "") } NF >= 2 && $2 != "unicode" && $2 !~ /^Identity-/ { print $2 }' \
                           "$1/cid-x.map" | sort -u |
                           while read -r hz_cmap; do
                               kpsewhich -progname=dvipdfmx -format=cmap "$hz_cmap" > /dev/null 2>&1 ||
                                   echo "$hz_cmap"
                           done)
    if [ -n "$hz_cmaps_missing" ]; then
        CMAPFONTS=/usr/share/poppler/cMap//:
        export CMAPFONTS
    fi
}

# hz_register_ttf2pk RUN TREE
# Files the run's ttfonts.map into TREE, where ttf2pk looks for it (as a
# font map, fonts/map/ttf2pk). The subfont definition files its lines name
# (UGB.sfd, UGBK.sfd) come with texlive-font-utils.
hz_register_ttf2pk() {
    mkdir -p "$2/fonts/map/ttf2pk/chinese" &&
        cp "$1/ttfonts.map" "$2/fonts/map/ttf2pk/chinese/"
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

# hz_typeset_ttf2pk DIR JOB: latex, dvips with no map for the subfonts, so
# that kpathsea has mktexpk make each one's PK font, which it does with
# ttf2pk and ttfonts.map; ps2pdf -> JOB.pdf. The PK fonts are written into
# DIR/pk (mktexnam's MT_PKDESTDIR), not into a tree where a later run would
# find them made. No dvips -q: it would hide mktexpk's messages.
hz_typeset_ttf2pk() {
    (cd "$1" &&
     latex -interaction=nonstopmode -halt-on-error "$2.tex" > "$2.latex.out" 2>&1 &&
     MKTEXPK=1 MT_PKDESTDIR=$(pwd)/pk dvips -o "$2.ps" "$2.dvi" > "$2.dvips.out" 2>&1 &&
     ps2pdf "$2.ps" "$2.pdf" > "$2.ps2pdf.out" 2>&1)
}

# hz_font_problems FILE...: prints the lines of LaTeX logs and driver output
# that report a font, glyph or character that could not be used; returns 1
# when there is any. A package's or file's identification line in the log
# ("Package: infwarerr 2019/12/03 v1.5 Providing info/warning/error
# messages") reports nothing.
hz_font_problems() {
    grep -H -i -E 'missing character|font warning|not loadable|font shape|not found|mktexpk|mktextfm|could not locate|warning|error|unknown|no entry' "$@" |
        grep -v -E ':(Package|File|Document Class): [^ ]+ [0-9]{4}/[0-9]{2}/[0-9]{2}( |$)' && return 1
    return 0
}
