#!/bin/sh
# Tests of hzplanes-install on working folders of config-only hzplanes runs
# (hzplanes -f) whose subfont files are small fakes: what lands in the tree,
# what cjk.map holds afterwards, and what a damaged folder leaves untouched.
#
#   install_test.sh CASE SCRATCH
#
# Environment (set by CMake): HZ_BIN_DIR (hzplanes), HZ_INSTALL (the
# command under test), HZ_SOURCE_DIR; for the case release HZ_CMAKE,
# HZ_BUILD_DIR, HZ_VERSION and HZ_CONVERTERS (ttf2pfb:type1afm).
set -eu

case_name=$1
scratch=$2

fail() {
    echo "install_test $case_name: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/fonts"
# The probe of a config-only run only needs ftdump to name the character map.
printf '#!/bin/sh\necho "   Windows Unicode"\n' > "$scratch/bin/ftdump"
chmod +x "$scratch/bin/ftdump"
PATH=$HZ_BIN_DIR:$scratch/bin:$PATH
# A private TeX: no user's or system's tree is read for the checks or written.
TEXMFHOME=$scratch/home
TEXMFLOCAL=$scratch/local
TEXMFVAR=$scratch/texmf-var
TEXMFCONFIG=$scratch/texmf-config
export PATH TEXMFHOME TEXMFLOCAL TEXMFVAR TEXMFCONFIG
mkdir -p "$TEXMFVAR" "$TEXMFCONFIG"

# fake_font NAME: a stand-in TrueType file outside /usr/share/fonts.
fake_font() {
    echo "font $1" > "$scratch/fonts/$1"
    echo "$scratch/fonts/$1"
}

# make_run DIR TAG PSNAME OPTIONS... FONT FACE: a config-only run in DIR
# with the face definitions' PostScript base names set to PSNAME, then a
# fake of every file the converters would have made, each holding TAG.
make_run() {
    dir=$1 tag=$2 psname=$3
    shift 3
    mkdir -p "$dir"
    awk -v ps="$psname" '{ $3 = ps $3 } 1' "$HZ_SOURCE_DIR/hzplanes.ini" > "$dir/hzplanes.ini"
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

case $case_name in
twice)
    # Two faces in one folder, the first run twice (its cjk.map lines twice
    # over): a second install leaves the tree as the first did.
    font=$(fake_font song.ttf)
    make_run "$scratch/run" a HZ -c -gbk "$font" song
    make_run "$scratch/run" a HZ -c -gbk "$font" song
    make_run "$scratch/run" a HZ -c "$(fake_font hei.ttf)" hei
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$font" --font "$scratch/fonts/hei.ttf"
    snapshot "$scratch/tree" > "$scratch/first"
    one_line_per_name "$scratch/tree" $((94 * 2 + 35 * 2))
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$font" --font "$scratch/fonts/hei.ttf"
    snapshot "$scratch/tree" > "$scratch/second"
    cmp -s "$scratch/first" "$scratch/second" ||
        { diff "$scratch/first" "$scratch/second" | head >&2; fail "the second install changed the tree"; }
    [ "$(grep -c 'subfonts in' "$scratch/run/install.out")" -eq 2 ] ||
        fail "expected one line per family, got: $(cat "$scratch/run/install.out")"
    # Where each kind of file lands.
    for f in fonts/type1/chinese/gbksong/gbksong94.pfb fonts/afm/chinese/gbksong/gbksong01.afm \
             fonts/tfm/chinese/gbksong/gbksongsl01.tfm fonts/enc/chinese/gbksong/gbksong01.enc \
             fonts/map/pdftex/chinese/gbksong.map fonts/map/dvipdfmx/chinese/gbksong.map \
             fonts/truetype/chinese/song.ttf fonts/truetype/chinese/hei.ttf \
             tex/latex/CJK/GB/c19song.fd tex/latex/CJK/GB/c19hei.fd \
             fonts/type1/chinese/gbhei/gbhei35.pfb; do
        [ -s "$scratch/tree/$f" ] || fail "$f not in the tree"
    done
    [ -z "$(find "$scratch/tree" -name '.hzplanes-install*')" ] || fail "staging folder left in the tree"
    ;;
newer-run)
    # A newer run of the same face, in another numbering and with other
    # PostScript names, replaces every line and subfont of the older one;
    # another face's stay as they were.
    make_run "$scratch/old" old OLD -gbk "$(fake_font song.ttf)" song
    make_run "$scratch/other" other OTHER -c -gbk "$(fake_font hei.ttf)" hei
    make_run "$scratch/new" new NEW -c -gbk "$scratch/fonts/song.ttf" song
    install_ok "$scratch/old" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    install_ok "$scratch/other" --tree "$scratch/tree" --font "$scratch/fonts/hei.ttf"
    lines_of gbkhei "$(cjkmap_of "$scratch/tree")" > "$scratch/hei-before"
    install_ok "$scratch/new" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    map=$(cjkmap_of "$scratch/tree")
    one_line_per_name "$scratch/tree" $((94 * 2 + 94 * 2))
    lines_of gbksong "$map" > "$scratch/song-after"
    grep -v NEW "$scratch/song-after" | head -n 3 | grep . >&2 && fail "lines of the older run stay"
    [ "$(wc -l < "$scratch/song-after")" -eq $((94 * 2)) ] || fail "not every line of the newer run"
    lines_of gbkhei "$map" | cmp -s - "$scratch/hei-before" || fail "the other face's lines changed"
    [ "$(find "$scratch/tree/fonts/type1/chinese/gbksong" -type f | wc -l)" -eq 94 ] ||
        fail "subfonts of the older run stay in fonts/type1/chinese/gbksong"
    grep -q '^new ' "$scratch/tree/fonts/type1/chinese/gbksong/gbksong81.pfb" ||
        fail "gbksong81.pfb is not the newer run's"
    [ "$(find "$scratch/tree/fonts/type1/chinese/gbkhei" -type f | wc -l)" -eq 94 ] ||
        fail "the other face's subfonts changed"
    ;;
two-faces)
    # Two faces from two folders: both are there and found afterwards.
    make_run "$scratch/song" s HZ -c -gbk "$(fake_font song.ttf)" song
    make_run "$scratch/kai" k HZ -c -gbk "$(fake_font kai.ttf)" kai
    install_ok "$scratch/song" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    install_ok "$scratch/kai" --tree "$scratch/tree" --font "$scratch/fonts/kai.ttf"
    one_line_per_name "$scratch/tree" $((94 * 2 * 2))
    for fam in gbksong gbkkai; do
        [ "$(lines_of $fam "$(cjkmap_of "$scratch/tree")" | wc -l)" -eq $((94 * 2)) ] ||
            fail "cjk.map lacks lines of $fam"
        TEXMFHOME=$scratch/tree kpsewhich -progname=pdftex "$fam.map" | grep -q . ||
            fail "$fam.map not found"
    done
    grep -q 'gbkkai: 94 subfonts in' "$scratch/kai/install.out" ||
        fail "no line for gbkkai: $(cat "$scratch/kai/install.out")"
    ;;
damaged)
    # A family with any file missing is refused with nothing of it copied; a
    # sound family of the same folder is installed; a family installed
    # before stays as it was.
    make_run "$scratch/before" b HZ -c -gbk "$(fake_font kai.ttf)" kai
    install_ok "$scratch/before" --tree "$scratch/base" --font "$scratch/fonts/kai.ttf"
    snapshot "$scratch/base" > "$scratch/base.snap"
    # damage: what is done to the hei family | what the message names
    while IFS='|' read -r damage named; do
        run=$scratch/run-$(echo "$damage" | tr -c 'a-z0-9' _)
        make_run "$run" d HZ -c -gbk "$(fake_font song.ttf)" song
        make_run "$run" d HZ -c -gbk "$(fake_font hei.ttf)" hei
        (cd "$run" && eval "$damage")
        rm -rf "$scratch/tree"
        cp -R "$scratch/base" "$scratch/tree"
        set -- --font "$scratch/fonts/song.ttf"
        [ ! -f "$scratch/fonts/hei.ttf" ] || set -- "$@" --font "$scratch/fonts/hei.ttf"
        install "$run" --tree "$scratch/tree" "$@"
        [ "$status" -eq 1 ] || fail "$damage: exit $status, expected 1"
        grep -q "gbkhei: not installed.*$named" "$run/install.err" ||
            fail "$damage: the message does not name $named: $(cat "$run/install.err")"
        [ -z "$(find "$scratch/tree" -name '*hei*')" ] ||
            fail "$damage: files of gbkhei copied: $(find "$scratch/tree" -name '*hei*' | head -n 3)"
        ! grep -q gbkhei "$(cjkmap_of "$scratch/tree")" || fail "$damage: gbkhei lines in cjk.map"
        grep -q 'gbksong: 94 subfonts' "$run/install.out" || fail "$damage: gbksong not installed"
        rm -rf "$scratch/tree/fonts/type1/chinese/gbksong" "$scratch/tree/fonts/afm/chinese/gbksong" \
               "$scratch/tree/fonts/tfm/chinese/gbksong" "$scratch/tree/fonts/enc/chinese/gbksong" \
               "$scratch/tree/fonts/map/pdftex/chinese/gbksong.map" \
               "$scratch/tree/fonts/map/dvipdfmx/chinese/gbksong.map" \
               "$scratch/tree/tex/latex/CJK/GB/c19song.fd" "$scratch/tree/fonts/truetype/chinese/song.ttf"
        grep -v gbksong "$(cjkmap_of "$scratch/tree")" > "$scratch/rest" || true
        mv "$scratch/rest" "$(cjkmap_of "$scratch/tree")"
        snapshot "$scratch/tree" | cmp -s - "$scratch/base.snap" ||
            fail "$damage: the family installed before changed"
    done <<'EOF'
rm fonts/type1/chinese/gbkhei/gbkhei05.pfb|fonts/type1/chinese/gbkhei/gbkhei05.pfb
: > fonts/afm/chinese/gbkhei/gbkhei94.afm|fonts/afm/chinese/gbkhei/gbkhei94.afm
rm fonts/tfm/chinese/gbkhei/gbkheisl01.tfm|fonts/tfm/chinese/gbkhei/gbkheisl01.tfm
rm dvips/chinese/gbkhei/gbkhei33.enc|dvips/chinese/gbkhei/gbkhei33.enc
rm dvipdfm/config/gbkhei.map|dvipdfm/config/gbkhei.map
rm tex/latex/CJK/GB/c19hei.fd|c19KEY.fd naming gbkhei
grep -v '^gbkheisl07 ' cjk.map > x && mv x cjk.map|cjk.map: the line of gbkheisl07
rm ../fonts/hei.ttf|hei.ttf, the font gbkhei.map names
EOF
    # A folder of one broken family leaves a fresh tree empty.
    make_run "$scratch/lone" l HZ -c "$(fake_font hei.ttf)" hei
    rm "$scratch/lone/fonts/type1/chinese/gbhei/gbhei12.pfb"
    install "$scratch/lone" --tree "$scratch/fresh" --font "$scratch/fonts/hei.ttf"
    [ "$status" -eq 1 ] || fail "a folder of one broken family: exit $status, expected 1"
    [ -z "$(find "$scratch/fresh" -mindepth 1)" ] ||
        fail "a refused family left in a fresh tree: $(find "$scratch/fresh" -mindepth 1 | head -n 3)"
    ;;
fonts)
    # The TrueType font: given with --font, or found under /usr/share/fonts,
    # or refused with a message saying what to give.
    make_run "$scratch/run" r HZ -c -gbk "$(fake_font mine.ttf)" song
    install "$scratch/run" --tree "$scratch/tree"
    [ "$status" -eq 1 ] || fail "a font nowhere to be found: exit $status"
    grep -q 'mine.ttf, the font gbksong.map names (not under /usr/share/fonts: give it with --font FILE)' \
        "$scratch/run/install.err" || fail "unclear message: $(cat "$scratch/run/install.err")"
    install "$scratch/run" --tree "$scratch/tree" --font "$scratch/nothere.ttf"
    [ "$status" -eq 1 ] && grep -q 'nothere.ttf: no such file' "$scratch/run/install.err" ||
        fail "--font with a missing file: exit $status, $(cat "$scratch/run/install.err")"
    install "$scratch/run" --tree "$scratch/tree" --font "$(fake_font other.ttf)"
    [ "$status" -eq 1 ] &&
        grep -q -- "--font $scratch/fonts/other.ttf: no family map here names other.ttf" \
            "$scratch/run/install.err" ||
        fail "a font that no map names: exit $status, $(cat "$scratch/run/install.err")"
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$scratch/fonts/mine.ttf"
    cmp -s "$scratch/fonts/mine.ttf" "$scratch/tree/fonts/truetype/chinese/mine.ttf" ||
        fail "the font given is not in fonts/truetype/chinese"
    system_font=$(find /usr/share/fonts -type f -name '*.tt[fc]' | LC_ALL=C sort | head -n 1)
    if [ -n "$system_font" ]; then
        make_run "$scratch/sys" r HZ -c -gbk "$system_font" song
        install_ok "$scratch/sys" --tree "$scratch/tree2"
        cmp -s "$system_font" "$scratch/tree2/fonts/truetype/chinese/$(basename "$system_font")" ||
            fail "$system_font was not found under /usr/share/fonts"
    fi
    ;;
trees)
    # The default tree is TEXMFHOME; --system is TEXMFLOCAL, which kpathsea
    # reads through ls-R only, so mktexlsr must have run.
    make_run "$scratch/run" r HZ -c -gbk "$(fake_font song.ttf)" song
    install_ok "$scratch/run" --font "$scratch/fonts/song.ttf"
    [ -s "$TEXMFHOME/fonts/map/dvips/chinese/cjk.map" ] || fail "nothing in TEXMFHOME"
    grep -q "gbksong: 94 subfonts in $(cd "$TEXMFHOME" && pwd -P)" "$scratch/run/install.out" ||
        fail "no line naming TEXMFHOME: $(cat "$scratch/run/install.out")"
    rm -rf "$TEXMFHOME"
    mkdir -p "$TEXMFLOCAL"
    install_ok "$scratch/run" --system --font "$scratch/fonts/song.ttf"
    [ -s "$TEXMFLOCAL/ls-R" ] && grep -q 'gbksong01.pfb' "$TEXMFLOCAL/ls-R" ||
        fail "--system did not run mktexlsr on TEXMFLOCAL"
    [ ! -e "$TEXMFHOME" ] || fail "--system wrote into TEXMFHOME"
    ;;
shadowed)
    # A cjk.map that TeX finds before the tree's is named, and the exit
    # status says so, though the files are in place.
    make_run "$scratch/run" r HZ -c -gbk "$(fake_font song.ttf)" song
    mkdir -p "$TEXMFVAR/fonts/map/dvips/elsewhere"
    echo "% another" > "$TEXMFVAR/fonts/map/dvips/elsewhere/cjk.map"
    install "$scratch/run" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    [ "$status" -eq 1 ] || fail "a shadowed cjk.map: exit $status, expected 1"
    grep -q "cjk.map: kpsewhich -progname=dvips finds $TEXMFVAR/fonts/map/dvips/elsewhere/cjk.map first" \
        "$scratch/run/install.err" || fail "unclear message: $(cat "$scratch/run/install.err")"
    ;;
updmap)
    # --updmap registers cjk.map for the user: the maps updmap makes then
    # hold the family's lines.
    command -v updmap-user > /dev/null 2>&1 || { echo "updmap-user missing: skipped"; exit 0; }
    make_run "$scratch/run" r HZ -c -gbk "$(fake_font song.ttf)" song
    install_ok "$scratch/run" --updmap --font "$scratch/fonts/song.ttf"
    grep -q '^cjk.map: registered with updmap-user' "$scratch/run/install.out" ||
        fail "no line on the registration: $(cat "$scratch/run/install.out")"
    psfonts=$(kpsewhich -progname=dvips psfonts.map)
    grep -q '^gbksong01 ' "$psfonts" || fail "$psfonts lacks the family's lines"
    # --system: updmap-sys, with the system's configuration and generated
    # maps kept in private folders as well.
    TEXMFSYSCONFIG=$scratch/sys-config TEXMFSYSVAR=$scratch/sys-var
    export TEXMFSYSCONFIG TEXMFSYSVAR
    mkdir -p "$TEXMFLOCAL" "$TEXMFSYSCONFIG" "$TEXMFSYSVAR"
    rm -rf "$TEXMFHOME"
    install_ok "$scratch/run" --system --updmap --font "$scratch/fonts/song.ttf"
    grep -q '^cjk.map: registered with updmap-sys' "$scratch/run/install.out" ||
        fail "no line on the registration: $(cat "$scratch/run/install.out")"
    grep -q '^gbksong01 ' "$TEXMFSYSVAR/fonts/map/dvips/updmap/psfonts.map" ||
        fail "updmap-sys did not make maps with the family's lines"
    ;;
partial)
    # A run ended early: the planes it made are installed, and the count is
    # pointed out.
    make_run "$scratch/run" p HZ -c -gbk "$(fake_font song.ttf)" song
    head -n 20 "$scratch/run/pdftex/config/gbksong.map" > "$scratch/part"
    mv "$scratch/part" "$scratch/run/pdftex/config/gbksong.map"
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    grep -q 'gbksong: only 10 subfonts, not a whole code space' "$scratch/run/install.err" ||
        fail "no word on the missing planes: $(cat "$scratch/run/install.err")"
    one_line_per_name "$scratch/tree" 20
    ;;
crlf)
    # A folder that a Windows run made, its text files with CR LF line ends:
    # the same families and lines, the merged cjk.map without CRs.
    make_run "$scratch/run" w HZ -c -gbk "$(fake_font song.ttf)" song
    (cd "$scratch/run" &&
     for f in cjk.map pdftex/config/gbksong.map dvipdfm/config/gbksong.map tex/latex/CJK/GB/*.fd; do
         sed 's/$/\r/' "$f" > crlf.tmp && mv crlf.tmp "$f"
     done)
    # The tree's cjk.map appended to by hand from an older Windows run of the
    # face in another numbering: its lines go too.
    make_run "$scratch/old" o HZ -gbk "$scratch/fonts/song.ttf" song
    mkdir -p "$(dirname "$(cjkmap_of "$scratch/tree")")"
    sed 's/$/\r/' "$scratch/old/cjk.map" > "$(cjkmap_of "$scratch/tree")"
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    one_line_per_name "$scratch/tree" $((94 * 2))
    ! grep -q "$(printf '\r')" "$(cjkmap_of "$scratch/tree")" || fail "CRs in the merged cjk.map"
    [ "$(lines_of gbksong "$(cjkmap_of "$scratch/tree")" | wc -l)" -eq $((94 * 2)) ] ||
        fail "the lines of a CR LF cjk.map are not the family's"
    ;;
utf8)
    # A Unicode family (hzplanes -utf8: a subfont per block the font fills,
    # here three, one above U+FFFF) beside the GB family of the same face
    # key: each is whole, its font definition file goes to its encoding's
    # folder, and a newer run of it replaces its lines.
    printf '#!/bin/sh\n[ "$1" = -list-blocks ] && printf "face 0\\n00\\n4e\\n020b\\n"\nexit 0\n' \
        > "$scratch/bin/ttf2pfb"
    chmod +x "$scratch/bin/ttf2pfb"
    font=$(fake_font song.ttf)
    make_run "$scratch/run" old OLD -c -gbk "$font" song
    make_run "$scratch/run" old OLD -utf8 "$font" song
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$font"
    grep -qx "unisong: 3 subfonts in $scratch/tree (c70song.fd for UTF8, unisong.map for pdfTeX and dvipdfmx, cjk.map for dvips)" \
        "$scratch/run/install.out" || fail "no line for unisong: $(cat "$scratch/run/install.out")"
    grep -q 'gbksong: 94 subfonts in' "$scratch/run/install.out" || fail "gbksong not installed"
    ! grep -q 'only 3 subfonts' "$scratch/run/install.err" || fail "three blocks taken for a run ended early"
    for f in tex/latex/CJK/UTF8/c70song.fd tex/latex/CJK/GB/c19song.fd \
             fonts/type1/chinese/unisong/unisong020b.pfb fonts/tfm/chinese/unisong/unisongsl4e.tfm \
             fonts/enc/chinese/unisong/unisong00.enc fonts/map/pdftex/chinese/unisong.map; do
        [ -s "$scratch/tree/$f" ] || fail "$f not in the tree"
    done
    one_line_per_name "$scratch/tree" $((94 * 2 + 3 * 2))
    make_run "$scratch/new" new NEW -utf8 "$font" song
    install_ok "$scratch/new" --tree "$scratch/tree" --font "$font"
    one_line_per_name "$scratch/tree" $((94 * 2 + 3 * 2))
    [ "$(grep -c '^unisong.* NEW' "$(cjkmap_of "$scratch/tree")")" -eq 6 ] ||
        fail "the newer run's lines do not replace the older ones of unisong"
    grep -q '^new ' "$scratch/tree/fonts/type1/chinese/unisong/unisong020b.pfb" ||
        fail "unisong020b.pfb is not the newer run's"
    ;;
interrupt)
    # Ctrl+C while a TeX tool runs (here mktexlsr, which interrupts its
    # caller): exit 130, and neither the staging folder nor the temporary
    # folder stays behind; the family moved into place before stays.
    make_run "$scratch/run" i HZ -c -gbk "$(fake_font song.ttf)" song
    printf '#!/bin/sh\nkill -INT $PPID\nexit 1\n' > "$scratch/bin/mktexlsr"
    chmod +x "$scratch/bin/mktexlsr"
    mkdir -p "$scratch/tree" "$scratch/tmp"
    : > "$scratch/tree/ls-R"
    TMPDIR=$scratch/tmp install "$scratch/run" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    [ "$status" -eq 130 ] || fail "interrupted: exit $status, expected 130: $(cat "$scratch/run/install.err")"
    [ -z "$(find "$scratch/tree" -name '.hzplanes-install*')" ] || fail "staging folder left in the tree"
    [ -z "$(find "$scratch/tmp" -mindepth 1)" ] || fail "temporary folder left: $(ls "$scratch/tmp")"
    [ -s "$scratch/tree/fonts/type1/chinese/gbksong/gbksong94.pfb" ] || fail "the family is not in place"
    ! grep -q 'subfonts in' "$scratch/run/install.out" || fail "a summary after the interrupt"
    ;;
usage)
    # The command line and a folder without a run.
    status=0
    "$HZ_INSTALL" --help > "$scratch/help" 2>&1 || status=$?
    [ "$status" -eq 0 ] && grep -q '^usage: hzplanes-install ' "$scratch/help" || fail "--help: exit $status"
    while IFS='|' read -r args want message; do
        status=0
        # shellcheck disable=SC2086
        (cd "$scratch" && "$HZ_INSTALL" $args > out 2> err) || status=$?
        [ "$status" -eq "$want" ] || fail "$args: exit $status, expected $want"
        grep -q -- "$message" "$scratch/err" || fail "$args: unclear message: $(cat "$scratch/err")"
    done <<'EOF'
--bogus|2|hzplanes-install: --bogus: unknown option
--tree|2|hzplanes-install: --tree: needs a value
--tree t --updmap|2|--updmap: only for TEXMFHOME or --system
--tree t|1|pdftex/config: no family map
EOF
    ;;
release)
    # cmake --install: the programs, hzplanes-install beside hzplanes, the
    # face definitions, the README named with the version, the licence.
    "$HZ_CMAKE" --install "$HZ_BUILD_DIR" --prefix "$scratch/prefix" > "$scratch/install.log" 2>&1 ||
        { tail -n 5 "$scratch/install.log" >&2; fail "cmake --install failed"; }
    for f in bin/hzplanes bin/hzplanes-install share/hzplanes/hzplanes.ini \
             "share/doc/hzplanes/README-$HZ_VERSION.md" share/doc/hzplanes/LICENSE; do
        [ -s "$scratch/prefix/$f" ] || fail "$f not installed"
    done
    [ -x "$scratch/prefix/bin/hzplanes-install" ] || fail "bin/hzplanes-install is not executable"
    "$scratch/prefix/bin/hzplanes-install" --help | grep -q '^usage: hzplanes-install' ||
        fail "the installed hzplanes-install does not run"
    grep -q '^MIT License' "$scratch/prefix/share/doc/hzplanes/LICENSE" || fail "LICENSE is not the MIT licence"
    if [ -n "${HZ_CONVERTERS:-}" ]; then
        for tool in $(echo "$HZ_CONVERTERS" | tr : ' '); do
            name=$(basename "$tool")
            [ -x "$scratch/prefix/bin/$name" ] || fail "bin/$name not installed"
            out=$("$tool" --version) || fail "$name --version: exit $?"
            [ "$out" = "$name (hzplanes) $HZ_VERSION" ] || fail "$name --version prints '$out'"
        done
    fi
    ;;
*) fail "unknown case" ;;
esac
