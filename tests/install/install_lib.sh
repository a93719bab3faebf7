# The helpers of install_test.sh: fake runs, the program under test, and
# what the tree's maps hold. Sourced after the test has set case_name,
# scratch and its private TeX.

# fake_font NAME: a stand-in TrueType file outside /usr/share/fonts.
fake_font() {
    echo "font $1" > "$scratch/fonts/$1"
    echo "$scratch/fonts/$1"
}

# make_run DIR TAG PSNAME OPTIONS... FONT FACE: a config-only run in DIR
# with the face definitions' PostScript base names set to PSNAME (and the
# slanted face name of song to $song_slanted, when set), then a fake of
# every file the converters would have made, each holding TAG.
song_slanted=
make_run() {
    dir=$1 tag=$2 psname=$3
    shift 3
    mkdir -p "$dir"
    awk -v ps="$psname" -v sl="$song_slanted" '{ $3 = ps $3 } $1 == "song" && sl != "" { $2 = sl } 1' \
        "$HZ_SOURCE_DIR/hzplanes.ini" > "$dir/hzplanes.ini"
    (cd "$dir" && hzplanes -f "$@" > hzplanes.out 2>&1) || fail "hzplanes -f $* failed in $dir"
    for map in "$dir"/pdftex/config/*.map; do
        fam=$(basename "$map" .map)
        awk '{ print $1, substr($2, 2, length($2) - 5) }' "$map" | while read -r name up; do
            echo "$tag $name" > "$dir/fonts/tfm/chinese/$fam/$name.tfm"
            [ "$name" = "$up" ] || continue
            echo "$tag $up" > "$dir/fonts/type1/chinese/$fam/$up.pfb"
            echo "$tag $up" > "$dir/fonts/afm/chinese/$fam/$up.afm"
            echo "$tag $up" > "$dir/dvips/chinese/$fam/$up.enc"
        done
    done
}

# install DIR ARGS...: hzplanes-install in DIR; its output in DIR/install.out
# and DIR/install.err, its exit status in $status.
install() {
    dir=$1
    shift
    status=0
    (cd "$dir" && "$HZ_INSTALL" "$@" > install.out 2> install.err) || status=$?
}

install_ok() {
    install "$@"
    [ "$status" -eq 0 ] || { cat "$1/install.err" >&2; fail "hzplanes-install $* in $1: exit $status"; }
}

# snapshot TREE: every file of the tree with its content, for comparisons.
snapshot() {
    (cd "$1" && find . -type f | LC_ALL=C sort | while IFS= read -r f; do
         echo "== $f"
         cat "$f"
     done)
}

cjkmap_of() { echo "$1/fonts/map/dvips/chinese/cjk.map"; }
cidmap_of() { echo "$1/fonts/map/dvipdfmx/chinese/cid-x.map"; }
ttfmap_of() { echo "$1/fonts/map/ttf2pk/chinese/ttfonts.map"; }

# drop_lines PATTERN FILE...: the lines that match the extended PATTERN
# taken out of each FILE there is.
drop_lines() {
    pattern=$1
    shift
    for f in "$@"; do
        [ -f "$f" ] || continue
        grep -v -E "$pattern" "$f" > "$f.rest" || true
        mv "$f.rest" "$f"
    done
}

# last_line FILE: the report's last line.
last_line() { tail -n 1 "$1"; }

# font_defs_of DIR: the run's font definition files, as paths in the run.
font_defs_of() { (cd "$1" && find tex -name '*.fd' | LC_ALL=C sort); }

# one_line_per_name TREE COUNT: cjk.map has COUNT lines, no name twice.
one_line_per_name() {
    map=$(cjkmap_of "$1")
    lines=$(wc -l < "$map")
    names=$(awk '{ print $1 }' "$map" | sort -u | wc -l)
    [ "$lines" -eq "$2" ] && [ "$names" -eq "$2" ] ||
        fail "$map: $lines lines for $names names, expected $2 of each"
}

# lines_of FAMILY FILE: the lines of a cjk.map that name FAMILY's Type 1 files.
lines_of() {
    grep -E "<[ ]?$1[0-9a-f][0-9a-f]\.pfb\$" "$2" || true
}
