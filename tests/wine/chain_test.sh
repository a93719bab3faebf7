#!/bin/sh
# The Windows programs of the release archive under Wine, with the real
# tools: ftdump.exe, ttf2pfb.exe, type1afm.exe and hzplanes.exe from the
# archive, t1asm.exe cross-built from t1utils, and the system's afm2tfm
# reached through a bridge (afm2tfm_bridge.cpp): the Windows afm2tfm.exe
# hands each call to a server in this script, which runs afm2tfm on Linux
# and hands its output and exit status back.
#
#   chain_test.sh convert FONT FACE WORK [OPTION...]
#       hzplanes.exe OPTIONS FONT FACE (default: -c -gbk) under Wine in
#       WORK/windows and the Linux build in WORK/linux; every file of the
#       two trees must be
#       byte-identical, except the texts that hzplanes writes itself, which
#       must differ only by CR LF; and hzplanes.exe -j 1 in WORK/windows-one,
#       whose files and console text must be those of the first Windows run.
#   chain_test.sh install WORK
#       after convert: the archive's hzplanes-install.exe files the Windows
#       run into a tree, with TeX's tools stood in for (fake_tool.cpp), and
#       the Linux program files the Linux run into another; the two trees
#       must hold the same files, the same bytes but for the texts' CR LF.
#       The run's folder, the tree and the font's folder have names with a
#       blank, and in code page 936 where the zh_CN locale can be made.
#   chain_test.sh bundle WORK
#       after install of a -utf8 run (typeset_test.sh install, into
#       WORK/texmf): a paper typeset with latex -recorder, then bundled by
#       the archive's hzplanes-install.exe and by the Linux program from
#       the same PAPER.fls and PAPER.dvi; the two folders must hold the
#       same files, byte for byte, but for the lines psfonts.map takes from
#       the installation, which the stand-in kpsewhich finds none of.
#   chain_test.sh archive WORK
#       the archive holds the five programs, the face definitions, the
#       README in CR LF with FreeType's credit line and the licence texts.
#   chain_test.sh narrow-names LOCALE NAME WORK
#       one plane through ttf2pfb.exe, t1asm.exe and type1afm.exe under
#       Wine in the ANSI code page of LOCALE, to files named NAME.ps,
#       NAME.pfb, NAME.afm; no .part file may stay behind.
#
# Environment (set by CMake): HZ_WINE, HZ_ZIP, HZ_T1ASM_EXE, HZ_BRIDGE_EXE,
# HZ_BIN_DIR, HZ_TOOLS_DIR, HZ_SOURCE_DIR, HZ_INSTALL (hzplanes-install),
# HZ_TEX_STANDINS (the folder of the stand-ins for TeX Live's tools), HZ_FONT
# (for install); WINEPREFIX.
set -eu

fail() {
    echo "chain_test: $*" >&2
    exit 1
}

export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY || true

# The Windows name of a path of this machine (Wine's drive Z:).
windows_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}

# The programs of the archive, unpacked as a user would, and the two test
# programs beside them.
unpack_programs() {
    rm -rf "$1"
    mkdir -p "$1/dist" "$1/test"
    (cd "$1/dist" && unzip -q "$HZ_ZIP") || fail "unzip $HZ_ZIP failed"
    cp "$HZ_T1ASM_EXE" "$1/test/t1asm.exe"
    cp "$HZ_BRIDGE_EXE" "$1/test/afm2tfm.exe"
}

# --- The afm2tfm bridge ------------------------------------------------------

newline='
'

# Answers the requests that afm2tfm.exe leaves in $1 until $1/stop exists.
serve_bridge() {
    while [ ! -e "$1/stop" ]; do
        served=
        for req in "$1"/*.req; do
            [ -e "$req" ] || continue
            served=yes
            id=${req%.req}
            # The first line is the Windows working directory on drive Z:.
            cwd=$(head -n 1 "$req" | tr -d '\r' | sed 's/^[Zz]://' | tr '\\' /)
            status=0
            # One argument a line; afm2tfm takes no empty one.
            (cd "$cwd" && set -f && IFS=$newline && set -- $(sed 1d "$req") && afm2tfm "$@") \
                > "$id.out" 2>&1 || status=$?
            echo "${id##*/}: afm2tfm $(sed 1d "$req" | tr '\n' ' ')in $cwd: $status" >> "$1.log"
            rm -f "$req"
            echo "$status" > "$id.st"
            mv "$id.st" "$id.status"
        done
        [ -n "$served" ] || sleep 0.005
    done
}

# --- One run each on Windows and Linux ---------------------------------------

# run_windows DIR FONT FACE: hzplanes.exe with the run's options in DIR,
# the font linked in under its own name, so that both runs name it alike.
run_windows() {
    bridge=$work/bridge
    rm -rf "$1" "$bridge" "$bridge.log"
    mkdir -p "$1" "$bridge"
    cp "$work/programs/dist/hzplanes.ini" "$1/"
    ln -s "$2" "$1/"
    serve_bridge "$bridge" &
    server=$!
    status=0
    # Wine's own error messages go with the run's, to tell a lost process
    # start from a fault of the programs.
    # shellcheck disable=SC2086
    (cd "$1" &&
     WINEDEBUG=-all,err+all HZBRIDGE_DIR=$(windows_path "$bridge") \
     WINEPATH="$(windows_path "$work/programs/dist");$(windows_path "$work/programs/test")" \
         "$HZ_WINE" hzplanes.exe $options "$(basename "$2")" "$3" \
         > "$1.out" 2> "$1.err" < /dev/null) || status=$?
    : > "$bridge/stop"
    wait "$server" || true
    return $status
}

run_linux() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$HZ_SOURCE_DIR/hzplanes.ini" "$1/"
    ln -s "$2" "$1/"
    # shellcheck disable=SC2086
    (cd "$1" &&
     PATH=$HZ_BIN_DIR:$HZ_TOOLS_DIR:$PATH hzplanes $options "$(basename "$2")" "$3" \
         > ../linux.out 2>&1) || { tail -n 5 "$work/linux.out" >&2; fail "the Linux run failed"; }
}

# --- The comparison ----------------------------------------------------------

# The files of a run's tree, without the font and the face definitions that
# the test put there.
tree_files() {
    (cd "$1" && find . -type f ! -name hzplanes.ini | sort)
}

# compare_listed LINUX WINDOWS LIST IS_TOOL_FILE: each file of LIST in the
# two folders. The files IS_TOOL_FILE names come from the tools and must be
# the same bytes; the others are texts written in the platform's line
# ends, the same but for CR LF. Sets bad to those that differ and texts to
# how many texts were compared.
compare_listed() {
    bad=
    texts=0
    while IFS= read -r f; do
        if "$4" "$f"; then
            cmp -s "$1/$f" "$2/$f" || bad="$bad $f"
        else
            texts=$((texts + 1))
            if grep -q "$(printf '\r')" "$1/$f" ||
               ! sed 's/$/\r/' "$1/$f" | cmp -s - "$2/$f"; then
                bad="$bad $f"
            fi
        fi
    done < "$3"
}

# In a run's folder the tools' files are those under fonts/ and dvips/;
# every other file hzplanes writes itself.
is_run_tool_file() {
    case $1 in
        ./fonts/* | ./dvips/*) return 0 ;;
    esac
    return 1
}

compare_trees() {
    tree_files "$1" > "$work/linux.files"
    tree_files "$2" > "$work/windows.files"
    diff "$work/linux.files" "$work/windows.files" > "$work/files.diff" ||
        { head -n 20 "$work/files.diff" >&2; fail "the two trees hold different files (< Linux, > Windows)"; }
    [ "$(grep -c . "$work/linux.files")" -gt 400 ] || fail "only $(grep -c . "$work/linux.files") files made"
    compare_listed "$1" "$2" "$work/linux.files" is_run_tool_file
    [ -z "$bad" ] || fail "differ between the Linux and the Windows run:$bad"
    [ "$texts" -ge 7 ] || fail "only $texts texts of hzplanes compared"
}

# run_windows_once_more DIR FONT FACE: run_windows, and once more when it
# fails: under load Wine now and then fails to start one of the thousand or
# so processes of a run without a word (a plane's t1asm or afm2tfm never
# ran); a fault of the programs shows again in a second run.
run_windows_once_more() {
    rm -f "$1".first.*
    status=0
    run_windows "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        mv "$1.out" "$1.first.out"
        mv "$1.err" "$1.first.err"
        echo "chain_test: the first Windows run exited with $status:" \
            "$(tail -n 1 "$1.first.err"); once more" >&2
        status=0
        run_windows "$@" || status=$?
    fi
    [ "$status" -eq 0 ] ||
        { tail -n 8 "$1.out" "$1.err" >&2; fail "hzplanes.exe exited with $status"; }
}

do_convert() {
    font=$1 face=$2 work=$3
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
    for t in unzip afm2tfm; do
        command -v "$t" > /dev/null || fail "$t not found on PATH (scripts/install-deps.sh installs it)"
    done
    unpack_programs "$work/programs"
    run_linux "$work/linux" "$font" "$face"
    run_windows_once_more "$work/windows" "$font" "$face"
    [ ! -e "$work/windows/cjk.Fontmap" ] || fail "cjk.Fontmap left behind"
    compare_trees "$work/linux" "$work/windows"
    # The planes side by side against one at a time: the same files and
    # console text, but for Wine's own error lines.
    all_at_once=$options
    options="-j 1 $options"
    run_windows_once_more "$work/windows-one" "$font" "$face"
    options=$all_at_once
    diff -r "$work/windows" "$work/windows-one" > "$work/one.diff" ||
        { head -n 20 "$work/one.diff" >&2; fail "the Windows run's files differ from those of -j 1"; }
    cmp -s "$work/windows.out" "$work/windows-one.out" ||
        fail "hzplanes.exe's standard output differs from that of -j 1"
    for run in windows windows-one; do
        grep -v '^[0-9a-f]*:err:' "$work/$run.err" > "$work/$run.console" || true
    done
    cmp -s "$work/windows.console" "$work/windows-one.console" ||
        fail "hzplanes.exe's standard error differs from that of -j 1"
}

# --- The archive ------------------------------------------------------------

do_archive() {
    work=$1
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
    unpack_programs "$work/programs"
    dist=$work/programs/dist
    (cd "$dist" && ls | sort) > "$work/contents"
    printf '%s\n' FTL.TXT FreeType-BDF-PCF-LICENSE.TXT FreeType-LICENSE.TXT HarfBuzz-COPYING.TXT \
        HarfBuzz-UCD-LICENSE.TXT LICENSE.txt \
        README-windows.txt ftdump.exe hzplanes-install.exe hzplanes.exe hzplanes.ini ttf2pfb.exe \
        type1afm.exe |
        sort | diff - "$work/contents" >&2 || fail "the archive holds other files (< expected, > found)"
    cmp -s "$HZ_SOURCE_DIR/hzplanes.ini" "$dist/hzplanes.ini" || fail "hzplanes.ini differs from the source's"
    for text in README-windows.txt LICENSE.txt; do
        lines=$(grep -c '' "$dist/$text")
        crlf=$(grep -c "$(printf '\r')\$" "$dist/$text" || true)
        [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
    done
    tr -d '\r' < "$dist/README-windows.txt" | tr '\n' ' ' | tr -s ' ' |
        grep -q 'Portions of this software are copyright © 20[0-9][0-9] The FreeType Project (www.freetype.org). All rights reserved.' ||
        fail "README-windows.txt lacks FreeType's credit line"
    ! grep -q '@[A-Z_]*@' "$dist/README-windows.txt" || fail "README-windows.txt has an unfilled @NAME@"
}

# --- The two runs installed --------------------------------------------------

# The files of an installed tree.
installed_files() {
    (cd "$1" && find . -type f | LC_ALL=C sort)
}

# The subfonts, their metrics and the font are bytes the run's tools made;
# the maps and the font definition files are texts, which the Windows
# program reads and writes with CR LF line ends.
is_installed_tool_file() {
    case $1 in
        ./fonts/type1/* | ./fonts/afm/* | ./fonts/tfm/* | ./fonts/enc/* | ./fonts/truetype/*) return 0 ;;
    esac
    return 1
}

compare_installed() {
    installed_files "$1" > "$work/installed.linux"
    installed_files "$2" > "$work/installed.windows"
    diff "$work/installed.linux" "$work/installed.windows" > "$work/installed.diff" ||
        { head -n 20 "$work/installed.diff" >&2; fail "the two trees hold different files (< Linux, > Windows)"; }
    [ "$(grep -c . "$work/installed.linux")" -gt 400 ] ||
        fail "only $(grep -c . "$work/installed.linux") files installed"
    compare_listed "$1" "$2" "$work/installed.linux" is_installed_tool_file
    [ -z "$bad" ] || fail "differ between the Linux and the Windows install:$bad"
    # cjk.map, both family maps and at least one font definition file.
    [ "$texts" -ge 4 ] || fail "only $texts texts compared"
}

# The locale of code page 936 for Wine, compiled into $1; false where it
# can't be made.
chinese_locale() {
    mkdir -p "$1"
    localedef -i zh_CN -f UTF-8 "$1/zh_CN.UTF-8" > /dev/null 2>&1 || true
    [ -f "$1/zh_CN.UTF-8/LC_CTYPE" ]
}

do_install() {
    work=$1
    [ -d "$work/windows" ] && [ -d "$work/linux" ] || fail "no runs in $work (wine.chain.*.convert first)"
    # The trees' paths as the programs name them, with every link resolved.
    work=$(cd "$work" && pwd -P)
    rm -rf "$work/install"
    mkdir -p "$work/install"
    unpack_programs "$work/install/programs"
    # 运行 (run), 安装 (install), 字体 (font) where Wine can take them.
    if chinese_locale "$work/install/locale"; then
        run="$work/install/运行 run" tree="$work/install/安装 tree" fonts="$work/install/字体 fonts"
        LOCPATH=$work/install/locale LC_ALL=zh_CN.UTF-8
        export LOCPATH LC_ALL
    else
        echo "chain_test: no zh_CN locale (Debian package locales): names with blanks only"
        run="$work/install/the run" tree="$work/install/the tree" fonts="$work/install/the fonts"
    fi
    cp -R "$work/windows" "$run"
    mkdir -p "$fonts"
    cp "$HZ_FONT" "$fonts/"
    font=$(basename "$HZ_FONT")
    linux_tree=$work/install/linux-tree
    # Both programs get the copy of the font outside every TeX tree, which
    # they copy into theirs; TeX would find the system's font itself, and
    # that one is not copied.
    (cd "$work/linux" &&
     TEXMFHOME=$linux_tree TEXMFVAR=$work/install/texmf-var TEXMFCONFIG=$work/install/texmf-config \
         "$HZ_INSTALL" --tree "$linux_tree" --font "$fonts/$font" \
             > "$work/install/linux.out" 2> "$work/install/linux.err") ||
        { cat "$work/install/linux.out" "$work/install/linux.err" >&2; fail "hzplanes-install of the Linux run failed"; }
    windows_tree=$(windows_path "$tree")
    for attempt in 1 2; do
        status=0
        (cd "$run" &&
         WINEDEBUG=-all,err+all WINEPATH=$(windows_path "$HZ_TEX_STANDINS") \
             "$HZ_WINE" "$work/install/programs/dist/hzplanes-install.exe" --tree "$windows_tree" \
             --font "$(windows_path "$fonts/$font")" \
             > "$work/install/windows.out" 2> "$work/install/windows.err" < /dev/null) || status=$?
        # As for the conversion: a process start that Wine loses under load
        # shows as a failure here, which a second run tells from the program's.
        [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] || break
        echo "chain_test: hzplanes-install.exe exited with $status; once more" >&2
        rm -rf "$tree"
    done
    [ "$status" -eq 0 ] ||
        { cat "$work/install/windows.out" "$work/install/windows.err" >&2; fail "hzplanes-install.exe exited with $status"; }
    # One line per family, the same but for the tree and the line ends; the
    # Windows program writes its names in the ANSI code page.
    sed "s|$linux_tree|TREE|" "$work/install/linux.out" > "$work/install/linux.lines"
    tr -d '\r' < "$work/install/windows.out" | iconv -f GBK -t UTF-8 |
        sed "s|$(printf '%s' "$windows_tree" | sed 's/[\\|.]/\\&/g')|TREE|" \
        > "$work/install/windows.lines"
    grep -q ' subfonts in TREE (' "$work/install/linux.lines" ||
        fail "no summary of the Linux install: $(cat "$work/install/linux.out")"
    cmp -s "$work/install/linux.lines" "$work/install/windows.lines" ||
        { diff "$work/install/linux.lines" "$work/install/windows.lines" >&2; fail "the two installs report otherwise"; }
    [ "$(grep -c "$(printf '\r')\$" "$work/install/windows.out")" -eq "$(grep -c '' "$work/install/windows.out")" ] ||
        fail "hzplanes-install.exe's report is not in CR LF"
    drop_tex_cid_map "$linux_tree/fonts/map/dvipdfmx/chinese/cid-x.map"
    compare_installed "$linux_tree" "$tree"
}

# The Linux install's cid-x.map starts with the lines of TeX Live's own,
# which it keeps; the stand-in kpsewhich of the Windows install finds none.
# Those lines, checked to be there whole, are taken off for the comparison.
drop_tex_cid_map() {
    tex_map=$(kpsewhich -progname=dvipdfmx cid-x.map || true)
    [ -n "$tex_map" ] || return 0
    lines=$(grep -c '' "$tex_map")
    head -n "$lines" "$1" | cmp -s - "$tex_map" ||
        fail "$1 does not begin with the lines of $tex_map"
    tail -n +"$((lines + 1))" "$1" > "$1.family" && mv "$1.family" "$1"
}

# --- Names in the ANSI code page ---------------------------------------------

do_narrow_names() {
    locale=$1 name=$2 work=$3
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
    unpack_programs "$work/programs"
    # Wine takes its ANSI code page from the locale's name and reads the
    # arguments in the locale's charset; the locale is compiled here.
    mkdir -p "$work/locale"
    localedef -i "${locale%%.*}" -f UTF-8 "$work/locale/$locale" > /dev/null 2>&1 || true
    [ -f "$work/locale/$locale/LC_CTYPE" ] ||
        { echo "localedef can't make $locale here (Debian package locales): skipped"; exit 77; }
    font=$HZ_FONT
    dir=$work/run
    rm -rf "$dir"
    mkdir -p "$dir"
    ln -s "$font" "$dir/"
    set -- -a -pid 3 -eid 1 -gbk -force UGBK -plane 83 -c -uid 4100083 -f HZSong83 "$(basename "$font")"
    dist=$work/programs/dist
    (cd "$dir" &&
     export LOCPATH="$work/locale" LC_ALL="$locale" &&
     "$HZ_WINE" "$dist/ttf2pfb.exe" "$@" -o "$name.ps" &&
     "$HZ_WINE" "$work/programs/test/t1asm.exe" -b "$name.ps" "$name.pfb" &&
     "$HZ_WINE" "$dist/type1afm.exe" "$name.pfb") > "$work/wine.out" 2>&1 ||
        { cat "$work/wine.out" >&2; fail "converting plane 83 to $name failed under Wine"; }
    # The same plane by the Linux tools, to a plain name.
    (cd "$dir" &&
     PATH=$HZ_TOOLS_DIR:$PATH ttf2pfb "$@" -o plain.ps &&
     t1asm -b plain.ps plain.pfb && PATH=$HZ_TOOLS_DIR:$PATH type1afm plain.pfb) ||
        fail "converting plane 83 on Linux failed"
    left=$(cd "$dir" && find . -name '*.part')
    [ -z "$left" ] || fail "left behind: $left"
    for ext in ps enc pfb afm; do
        [ -s "$dir/$name.$ext" ] || fail "$name.$ext not made"
    done
    # The encoding's own name is made of the file name's bytes, which differ
    # between the code page and UTF-8; the rest is the same.
    for ext in ps pfb afm; do
        cmp -s "$dir/plain.$ext" "$dir/$name.$ext" || fail "$name.$ext differs from the Linux tools' file"
    done
    sed 1d "$dir/plain.enc" > "$work/plain.rest"
    sed 1d "$dir/$name.enc" | cmp -s - "$work/plain.rest" ||
        fail "$name.enc differs from the Linux tools' file beyond its name"
}

do_bundle() {
    work=$(cd "$1" && pwd -P)
    [ -d "$work/texmf" ] || fail "no tree in $work (wine.chain.*.install first)"
    . "$HZ_SOURCE_DIR/scripts/lib/texinstall.sh"
    b=$work/bundle
    rm -rf "$b"
    mkdir -p "$b/paper"
    hz_private_tex "$work/texmf" "$b/scratch"
    printf '%s\n' '\documentclass{article}' '\usepackage{CJKutf8}' '\begin{document}' \
        '\begin{CJK}{UTF8}{song}' '汉字的子字体，\textbf{粗体}和\textit{斜体}。' '\end{CJK}' \
        '\end{document}' > "$b/paper/paper.tex"
    (cd "$b/paper" && latex -recorder -interaction=nonstopmode paper.tex > latex.out 2>&1) ||
        { tail -n 20 "$b/paper/latex.out" >&2; fail "latex -recorder of the paper failed"; }
    (cd "$b/paper" && "$HZ_INSTALL" --bundle "$b/linux" paper.fls > "$b/linux.out" 2>&1) ||
        { cat "$b/linux.out" >&2; fail "hzplanes-install --bundle failed"; }
    unpack_programs "$b/programs"
    status=0
    (cd "$b/paper" &&
     WINEDEBUG=-all,err+all WINEPATH=$(windows_path "$HZ_TEX_STANDINS") \
         "$HZ_WINE" "$b/programs/dist/hzplanes-install.exe" --bundle "$(windows_path "$b/windows")" \
         paper.fls > "$b/windows.out" 2> "$b/windows.err" < /dev/null) || status=$?
    [ "$status" -eq 0 ] ||
        { cat "$b/windows.out" "$b/windows.err" >&2; fail "hzplanes-install.exe --bundle exited with $status"; }
    (cd "$b/linux" && ls) > "$b/linux.files"
    (cd "$b/windows" && ls) > "$b/windows.files"
    cmp -s "$b/linux.files" "$b/windows.files" ||
        { diff "$b/linux.files" "$b/windows.files" >&2; fail "the two bundles hold other files"; }
    grep -q '\.pfb$' "$b/linux.files" || fail "no subfont in the bundle: $(cat "$b/linux.files")"
    while read -r name; do
        [ "$name" = psfonts.map ] && continue
        cmp -s "$b/linux/$name" "$b/windows/$name" || fail "$name differs between the two bundles"
    done < "$b/linux.files"
    # The family's lines come first, the installation's after them.
    tr -d '\r' < "$b/windows/psfonts.map" | cmp -s - "$b/linux/hzplanes-bundle.map" ||
        fail "the Windows bundle's psfonts.map is not the bundle's map"
    head -n "$(grep -c '' "$b/linux/hzplanes-bundle.map")" "$b/linux/psfonts.map" |
        cmp -s - "$b/linux/hzplanes-bundle.map" || fail "the Linux psfonts.map does not start with the bundle's lines"
    grep -q 'cut to the glyphs the DVI sets' "$b/windows.out" ||
        fail "hzplanes-install.exe did not cut the subfonts: $(cat "$b/windows.out")"
}

case ${1:-} in
    bundle) [ $# -eq 2 ] || fail "usage: bundle WORK"; do_bundle "$2" ;;
    convert)
        [ $# -ge 4 ] || fail "usage: convert FONT FACE WORK [OPTION...]"
        font=$2 face=$3 work=$4
        shift 4
        options=${*:--c -gbk}
        do_convert "$font" "$face" "$work" ;;
    install) [ $# -eq 2 ] || fail "usage: install WORK"; do_install "$2" ;;
    archive) [ $# -eq 2 ] || fail "usage: archive WORK"; do_archive "$2" ;;
    narrow-names) [ $# -eq 4 ] || fail "usage: narrow-names LOCALE NAME WORK"; do_narrow_names "$2" "$3" "$4" ;;
    *) fail "usage: chain_test.sh convert|install|bundle|archive|narrow-names ..." ;;
esac
