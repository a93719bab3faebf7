#!/bin/sh
# Tests of hzplanes-install on working folders of config-only hzplanes runs
# (hzplanes -f) whose subfont files are small fakes: what lands in the tree,
# what cjk.map and the registrations hold afterwards, what a damaged folder
# leaves untouched, and what updmap's maps hold after --updmap.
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

# shellcheck source=tests/install/install_lib.sh
. "$(dirname "$0")/install_lib.sh"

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
             tex/latex/CJK/GB/c19song.fd $(font_defs_of "$scratch/run") \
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
        ! grep -q gbkhei "$(cjkmap_of "$scratch/tree")" "$(cidmap_of "$scratch/tree")" ||
            fail "$damage: gbkhei lines in cjk.map or cid-x.map"
        grep -q 'gbksong: 94 subfonts' "$run/install.out" || fail "$damage: gbksong not installed"
        rm -rf "$scratch/tree/fonts/type1/chinese/gbksong" "$scratch/tree/fonts/afm/chinese/gbksong" \
               "$scratch/tree/fonts/tfm/chinese/gbksong" "$scratch/tree/fonts/enc/chinese/gbksong" \
               "$scratch/tree/fonts/map/pdftex/chinese/gbksong.map" \
               "$scratch/tree/fonts/map/dvipdfmx/chinese/gbksong.map" \
               "$scratch/tree/tex/latex/CJK/GB/c19song.fd" "$scratch/tree/fonts/truetype/chinese/song.ttf"
        drop_lines gbksong "$(cjkmap_of "$scratch/tree")" "$(cidmap_of "$scratch/tree")" \
                   "$(ttfmap_of "$scratch/tree")"
        snapshot "$scratch/tree" | cmp -s - "$scratch/base.snap" ||
            fail "$damage: the family installed before changed"
    done <<'EOF'
rm fonts/type1/chinese/gbkhei/gbkhei05.pfb|fonts/type1/chinese/gbkhei/gbkhei05.pfb
: > fonts/afm/chinese/gbkhei/gbkhei94.afm|fonts/afm/chinese/gbkhei/gbkhei94.afm
rm fonts/tfm/chinese/gbkhei/gbkheisl01.tfm|fonts/tfm/chinese/gbkhei/gbkheisl01.tfm
rm dvips/chinese/gbkhei/gbkhei33.enc|dvips/chinese/gbkhei/gbkhei33.enc
rm dvipdfm/config/gbkhei.map|dvipdfm/config/gbkhei.map
rm tex/latex/CJK/GB/c19hei.fd|c19KEY.fd or c10KEY.fd naming gbkhei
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
    grep -q 'mine.ttf, the font gbksong.map names (not in this folder nor under /usr/share/fonts: give it with --font FILE)' \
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
    # A font under /usr/share/fonts is found there; TeX finds it too
    # (OSFONTDIR, or a link to it in TeX's own tree), unless it finds
    # another file of its name first, and then it is copied.
    system_font=$(find /usr/share/fonts -type f -name '*.ttf' | LC_ALL=C sort | head -n 1)
    if [ -n "$system_font" ]; then
        make_run "$scratch/sys" r HZ -c -gbk "$system_font" song
        install_ok "$scratch/sys" --tree "$scratch/tree2"
        name=$(basename "$system_font")
        tex_font=$(TEXMFHOME=$scratch/tree2 kpsewhich -progname=pdftex "$name")
        if [ -n "$tex_font" ] && [ "$(readlink -f "$tex_font")" = "$(readlink -f "$system_font")" ]; then
            grep -q "; $name: found by TeX at $tex_font, not copied\$" "$scratch/sys/install.out" ||
                fail "no word on the font TeX finds: $(cat "$scratch/sys/install.out")"
            [ ! -e "$scratch/tree2/fonts/truetype/chinese/$name" ] || fail "$name copied though TeX finds it"
        else
            cmp -s "$system_font" "$scratch/tree2/fonts/truetype/chinese/$name" ||
                fail "$system_font was not found under /usr/share/fonts"
        fi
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
    # Two families: kpathsea sees the first's files in TEXMFLOCAL only once
    # mktexlsr has run, after both.
    make_run "$scratch/run" r HZ -c -gbk "$(fake_font hei.ttf)" hei
    install_ok "$scratch/run" --system --font "$scratch/fonts/song.ttf" --font "$scratch/fonts/hei.ttf"
    [ -s "$TEXMFLOCAL/ls-R" ] && grep -q 'gbksong01.pfb' "$TEXMFLOCAL/ls-R" ||
        fail "--system did not run mktexlsr on TEXMFLOCAL"
    [ ! -e "$TEXMFHOME" ] || fail "--system wrote into TEXMFHOME"
    for fam in gbkhei gbksong; do
        grep -q "^$fam@" "$(cidmap_of "$TEXMFLOCAL")" || fail "TEXMFLOCAL's cid-x.map lacks $fam"
    done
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
    # hold the family's lines. A family installed later from another folder
    # finds cjk.map listed already, and updmap must make the maps anew for
    # its lines to reach them.
    command -v updmap-user > /dev/null 2>&1 || { echo "updmap-user missing: skipped"; exit 0; }
    make_run "$scratch/song" s HZ -c -gbk "$(fake_font song.ttf)" song
    make_run "$scratch/kai" k HZ -c -gbk "$(fake_font kai.ttf)" kai
    install_ok "$scratch/song" --updmap --font "$scratch/fonts/song.ttf"
    grep -qx 'cjk.map: registered with updmap-user' "$scratch/song/install.out" ||
        fail "no line on the registration: $(cat "$scratch/song/install.out")"
    # TeX Live's warning on the user's first own maps, then what it means.
    grep -q "WARNING: you are switching to updmap's per-user mappings" "$scratch/song/install.err" ||
        fail "TeX Live's warning not passed on: $(cat "$scratch/song/install.err")"
    awk '/^If you want to undo this/ { getline; print; exit }' "$scratch/song/install.err" |
        grep -q '^hzplanes-install: updmap-user: the generated maps are your own now: what updmap-sys changes for every user reaches them only when you run updmap-user again' ||
        fail "no word after the warning: $(cat "$scratch/song/install.err")"
    [ "$(last_line "$scratch/song/install.out")" = \
      'Next: pdflatex, latex + dvipdfmx and latex + dvips find the fonts now, with no map option' ] ||
        fail "no next step after --updmap: $(last_line "$scratch/song/install.out")"
    install_ok "$scratch/kai" --updmap --font "$scratch/fonts/kai.ttf"
    grep -qx "cjk.map: listed in updmap's configuration already; the maps made anew with updmap-user" \
        "$scratch/kai/install.out" || fail "no line on the maps made anew: $(cat "$scratch/kai/install.out")"
    ! grep -q 'per-user' "$scratch/kai/install.err" || fail "the warning of the first run again"
    for map in pdftex/updmap/pdftex.map dvips/updmap/psfonts.map; do
        for fam in gbksong gbkkai; do
            grep -q "^${fam}01 " "$TEXMFVAR/fonts/map/$map" ||
                fail "$TEXMFVAR/fonts/map/$map lacks the lines of $fam"
        done
    done
    # --system: updmap-sys, with the system's configuration and generated
    # maps kept in private folders as well.
    TEXMFSYSCONFIG=$scratch/sys-config TEXMFSYSVAR=$scratch/sys-var
    export TEXMFSYSCONFIG TEXMFSYSVAR
    mkdir -p "$TEXMFLOCAL" "$TEXMFSYSCONFIG" "$TEXMFSYSVAR"
    rm -rf "$TEXMFHOME"
    install_ok "$scratch/song" --system --updmap --font "$scratch/fonts/song.ttf"
    grep -qx 'cjk.map: registered with updmap-sys' "$scratch/song/install.out" ||
        fail "no line on the registration: $(cat "$scratch/song/install.out")"
    install_ok "$scratch/kai" --system --updmap --font "$scratch/fonts/kai.ttf"
    grep -qx "cjk.map: listed in updmap's configuration already; the maps made anew with updmap-sys" \
        "$scratch/kai/install.out" || fail "no line on the maps made anew: $(cat "$scratch/kai/install.out")"
    for fam in gbksong gbkkai; do
        grep -q "^${fam}01 " "$TEXMFSYSVAR/fonts/map/dvips/updmap/psfonts.map" ||
            fail "updmap-sys did not make maps with the lines of $fam"
    done
    ;;
fd-owner)
    # The font definition files are named by the face key alone: one that
    # another family put into the tree is not replaced without --replace,
    # and the family that would replace it is not installed at all.
    make_run "$scratch/gb" g HZ -c "$(fake_font kai.ttf)" kai
    install_ok "$scratch/gb" --tree "$scratch/tree" --font "$scratch/fonts/kai.ttf"
    make_run "$scratch/gt" t HZ -t -c "$scratch/fonts/kai.ttf" kai
    make_run "$scratch/gt" t HZ -c -gbk "$(fake_font song.ttf)" song
    set -- --tree "$scratch/tree" --font "$scratch/fonts/kai.ttf" --font "$scratch/fonts/song.ttf"
    install "$scratch/gt" "$@"
    [ "$status" -eq 1 ] || fail "another family's font definition file: exit $status, expected 1"
    grep -qx "hzplanes-install: gtkai: not installed, nothing of it copied: $scratch/tree/tex/latex/CJK/GB/c10kai.fd is the font definition file of gbkai, which this one would replace (--replace replaces it)" \
        "$scratch/gt/install.err" || fail "unclear message: $(cat "$scratch/gt/install.err")"
    [ -z "$(find "$scratch/tree" -name '*gtkai*')" ] || fail "files of gtkai copied"
    ! grep -q '^gtkai' "$(cjkmap_of "$scratch/tree")" "$(cidmap_of "$scratch/tree")" ||
        fail "lines of gtkai in the tree's maps"
    grep -q 'CJK \* gbkai}' "$scratch/tree/tex/latex/CJK/GB/c10kai.fd" || fail "c10kai.fd replaced"
    grep -q '^gbksong: 94 subfonts' "$scratch/gt/install.out" || fail "the other family not installed"
    install_ok "$scratch/gt" "$@" --replace
    grep -q 'CJK \* gtkai}' "$scratch/tree/tex/latex/CJK/GB/c10kai.fd" || fail "--replace: c10kai.fd not gtkai's"
    grep -q '^gtkai: 35 subfonts' "$scratch/gt/install.out" || fail "--replace: gtkai not installed"
    # The family's own file is replaced as before.
    install_ok "$scratch/gt" "$@"
    ;;
lead-byte)
    # The planes numbered by lead byte (no -c) follow no encoding of the CJK
    # package, and their runs write no font definition file: the family is
    # installed without one, whole or as far as a run ended early got.
    make_run "$scratch/gb" l HZ "$(fake_font kai.ttf)" kai
    make_run "$scratch/gbk" l HZ -gbk "$(fake_font song.ttf)" song
    # What a run of today leaves, whatever an older one wrote.
    find "$scratch/gb" "$scratch/gbk" -name '*.fd' -exec rm {} +
    install_ok "$scratch/gb" --tree "$scratch/tree" --font "$scratch/fonts/kai.ttf"
    install_ok "$scratch/gbk" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    grep -q "^gbkai: 81 subfonts in $scratch/tree (gbkai.map for pdfTeX" "$scratch/gb/install.out" ||
        fail "no line for gbkai: $(cat "$scratch/gb/install.out")"
    grep -q "^gbksong: 126 subfonts in $scratch/tree (gbksong.map for pdfTeX" "$scratch/gbk/install.out" ||
        fail "no line for gbksong: $(cat "$scratch/gbk/install.out")"
    ! grep -q 'only .* subfonts' "$scratch/gb/install.err" "$scratch/gbk/install.err" ||
        fail "a whole lead-byte family taken for a run ended early"
    [ -z "$(find "$scratch/tree" -name '*.fd')" ] || fail "a font definition file in the tree"
    for f in fonts/type1/chinese/gbkai/gbkaif7.pfb fonts/tfm/chinese/gbksong/gbksongslfe.tfm; do
        [ -s "$scratch/tree/$f" ] || fail "$f not in the tree"
    done
    make_run "$scratch/early" p HZ "$scratch/fonts/kai.ttf" kai
    find "$scratch/early" -name '*.fd' -exec rm {} +
    head -n 20 "$scratch/early/pdftex/config/gbkai.map" > "$scratch/early.map"
    mv "$scratch/early.map" "$scratch/early/pdftex/config/gbkai.map"
    install_ok "$scratch/early" --tree "$scratch/tree" --font "$scratch/fonts/kai.ttf"
    grep -q 'gbkai: only 10 subfonts, not a whole code space' "$scratch/early/install.err" ||
        fail "no word on the missing planes: $(cat "$scratch/early/install.err")"
    ;;
registrations)
    # Each run folder's cid-x.map and ttfonts.map, merged by family into the
    # tree's copies, which start from the ones TeX finds (TeX Live's own
    # cid-x.map); a family installed again replaces its lines.
    texlive_cid=$(kpsewhich -progname=dvipdfmx cid-x.map) || true
    texlive_ttf=$(kpsewhich -progname=ttf2pk ttfonts.map) || true
    song_slanted=songxie
    make_run "$scratch/song" s HZ -c -gbk "$(fake_font song.ttf)" song
    song_slanted=
    make_run "$scratch/kai" k HZ -c "$(fake_font kai.ttf)" kai
    install_ok "$scratch/song" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    install_ok "$scratch/kai" --tree "$scratch/tree" --font "$scratch/fonts/kai.ttf"
    grep -q "^gbkai: .*, fonts/map/dvipdfmx/chinese/cid-x.map, fonts/map/ttf2pk/chinese/ttfonts.map)\$" \
        "$scratch/kai/install.out" || fail "the summary names no registration: $(cat "$scratch/kai/install.out")"
    # Again, from the folder with a newer run that names another font: its
    # lines count, once.
    song_slanted=songxie
    make_run "$scratch/song" s HZ -c -gbk "$(fake_font song2.ttf)" song
    song_slanted=
    install_ok "$scratch/song" --tree "$scratch/tree" --font "$scratch/fonts/song2.ttf"
    cid=$(cidmap_of "$scratch/tree") ttf=$(ttfmap_of "$scratch/tree")
    # registered name | file | what its one line there holds
    while IFS='|' read -r name file want; do
        got=$(grep "^$name@" "$file" || true)
        [ "$(echo "$got" | grep -c .)" -eq 1 ] && echo "$got" | grep -q -- "$want" ||
            fail "$file: the lines of $name are '$got', expected one with '$want'"
    done <<TABLE
gbksong|$cid|:0:song2.ttf\$
gbksongsl|$cid|:0:song2.ttf -s .167
gbkai|$cid|:0:kai.ttf\$
gbkaisl|$cid|:0:kai.ttf -s .167
gbksong|$ttf|song2.ttf  Pid
gbksongxie|$ttf|song2.ttf  Slant
gbkai|$ttf|kai.ttf  Pid
gbkaisl|$ttf|kai.ttf  Slant
TABLE
    for pair in "$cid|$texlive_cid" "$ttf|$texlive_ttf"; do
        copy=${pair%%|*} own=${pair#*|}
        grep -v -E '^(gbksong|gbkai)' "$copy" > "$scratch/rest" || true
        if [ -n "$own" ]; then
            cmp -s "$scratch/rest" "$own" || fail "$copy does not keep the lines of $own as they were"
        else
            [ ! -s "$scratch/rest" ] || fail "$copy holds lines of no family: $(head -n 2 "$scratch/rest")"
        fi
    done
    [ "$(TEXMFHOME=$scratch/tree kpsewhich -progname=dvipdfmx cid-x.map)" = "$cid" ] ||
        fail "dvipdfmx does not find $cid"
    [ "$(TEXMFHOME=$scratch/tree kpsewhich -progname=ttf2pk ttfonts.map)" = "$ttf" ] ||
        fail "ttf2pk does not find $ttf"
    # A folder of an older run, without them: the tree's copies stay.
    make_run "$scratch/old" o HZ -c -gbk "$(fake_font hei.ttf)" hei
    rm "$scratch/old/cid-x.map" "$scratch/old/ttfonts.map"
    cat "$cid" "$ttf" > "$scratch/before"
    install_ok "$scratch/old" --tree "$scratch/tree" --font "$scratch/fonts/hei.ttf"
    cat "$cid" "$ttf" | cmp -s - "$scratch/before" || fail "a run without registrations changed them"
    ! grep -q 'cid-x.map' "$scratch/old/install.out" || fail "registrations named that were not installed"
    grep -q 'cid-x.map' "$scratch/song/install.out" || fail "no word on the route through cid-x.map"
    ;;
font-found)
    # The font is not copied when TeX finds that very file (here under
    # OSFONTDIR), given as it is or through a link; a file of its name that
    # TeX does not find is; one in the working folder needs no --font.
    OSFONTDIR=$scratch/osfonts
    export OSFONTDIR
    mkdir -p "$OSFONTDIR/sub" "$scratch/links"
    echo "found" > "$OSFONTDIR/sub/found.ttf"
    [ "$(kpsewhich -progname=pdftex found.ttf)" = "$OSFONTDIR/sub/found.ttf" ] ||
        { echo "kpsewhich does not look into OSFONTDIR for TrueType fonts: skipped"; exit 0; }
    ln -s "$OSFONTDIR/sub/found.ttf" "$scratch/links/found.ttf"
    make_run "$scratch/run" f HZ -c -gbk "$OSFONTDIR/sub/found.ttf" song
    for given in "$OSFONTDIR/sub/found.ttf" "$scratch/links/found.ttf"; do
        rm -rf "$scratch/tree"
        install_ok "$scratch/run" --tree "$scratch/tree" --font "$given"
        [ ! -e "$scratch/tree/fonts/truetype/chinese/found.ttf" ] ||
            fail "--font $given: copied though TeX finds it"
        grep -q "^gbksong: 94 subfonts in .*; found.ttf: found by TeX at $OSFONTDIR/sub/found.ttf, not copied\$" \
            "$scratch/run/install.out" || fail "--font $given: $(cat "$scratch/run/install.out")"
    done
    echo "another" > "$scratch/fonts/found.ttf"
    install_ok "$scratch/run" --tree "$scratch/tree2" --font "$scratch/fonts/found.ttf"
    cmp -s "$scratch/fonts/found.ttf" "$scratch/tree2/fonts/truetype/chinese/found.ttf" ||
        fail "a font of the name that TeX does not find is not copied"
    make_run "$scratch/here" h HZ -c -gbk "$(fake_font here.ttf)" song
    cp "$scratch/fonts/here.ttf" "$scratch/here/"
    install_ok "$scratch/here" --tree "$scratch/tree3"
    cmp -s "$scratch/here/here.ttf" "$scratch/tree3/fonts/truetype/chinese/here.ttf" ||
        fail "the font in the working folder is not in the tree"
    ;;
old-font)
    # A family installed again with another font takes its old one out of
    # the tree, unless another family there names it.
    make_run "$scratch/song1" a HZ -c -gbk "$(fake_font a.ttf)" song
    make_run "$scratch/hei1" a HZ -c -gbk "$scratch/fonts/a.ttf" hei
    make_run "$scratch/song2" b HZ -c -gbk "$(fake_font b.ttf)" song
    make_run "$scratch/hei2" b HZ -c -gbk "$scratch/fonts/b.ttf" hei
    for run in song1:a hei1:a song2:b hei2:b; do
        install_ok "$scratch/${run%:*}" --tree "$scratch/tree" --font "$scratch/fonts/${run#*:}.ttf"
    done
    fonts=$scratch/tree/fonts/truetype/chinese
    ! grep -q removed "$scratch/song2/install.out" || fail "a.ttf removed while gbkhei names it"
    grep -qx "gbkhei: a.ttf, the font it had before, removed from $fonts: no family there names it now" \
        "$scratch/hei2/install.out" || fail "no word on the old font: $(cat "$scratch/hei2/install.out")"
    [ ! -e "$fonts/a.ttf" ] && [ -s "$fonts/b.ttf" ] || fail "fonts left: $(ls "$fonts")"
    ;;
partial)
    # A run ended early: the planes it made are installed, and the count is
    # pointed out.
    make_run "$scratch/run" p HZ -c -gbk "$(fake_font song.ttf)" song
    head -n 20 "$scratch/run/pdftex/config/gbksong.map" > "$scratch/early"
    mv "$scratch/early" "$scratch/run/pdftex/config/gbksong.map"
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    grep -q 'gbksong: only 10 subfonts, not a whole code space' "$scratch/run/install.err" ||
        fail "no word on the missing planes: $(cat "$scratch/run/install.err")"
    one_line_per_name "$scratch/tree" 20
    ;;
crlf)
    # A folder that a Windows run made, its text files with CR LF line ends:
    # the same families and lines, the merged cjk.map and registrations
    # without CRs.
    make_run "$scratch/run" w HZ -c -gbk "$(fake_font song.ttf)" song
    (cd "$scratch/run" &&
     for f in cjk.map cid-x.map ttfonts.map pdftex/config/gbksong.map dvipdfm/config/gbksong.map \
              tex/latex/CJK/GB/*.fd; do
         sed 's/$/\r/' "$f" > crlf.tmp && mv crlf.tmp "$f"
     done)
    # The tree's cjk.map appended to by hand from an older Windows run of the
    # face in another numbering: its lines go too.
    make_run "$scratch/old" o HZ -gbk "$scratch/fonts/song.ttf" song
    mkdir -p "$(dirname "$(cjkmap_of "$scratch/tree")")"
    sed 's/$/\r/' "$scratch/old/cjk.map" > "$(cjkmap_of "$scratch/tree")"
    install_ok "$scratch/run" --tree "$scratch/tree" --font "$scratch/fonts/song.ttf"
    one_line_per_name "$scratch/tree" $((94 * 2))
    ! grep -q "$(printf '\r')" "$(cjkmap_of "$scratch/tree")" "$(cidmap_of "$scratch/tree")" \
        "$(ttfmap_of "$scratch/tree")" || fail "CRs in the merged cjk.map or registrations"
    [ "$(grep -c '^gbksong' "$(ttfmap_of "$scratch/tree")")" -eq 2 ] ||
        fail "the lines of a CR LF ttfonts.map are not the family's"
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
    grep -qx "unisong: 3 subfonts in $scratch/tree (c70song.fd for UTF8, unisong.map for pdfTeX and dvipdfmx, cjk.map for dvips, fonts/map/dvipdfmx/chinese/cid-x.map, fonts/map/ttf2pk/chinese/ttfonts.map)" \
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
