#!/bin/sh
# The default run, its planes side by side, against -j 1 with the real
# tools on a real font: every file of the two working folders and both
# console streams must be the same bytes.
#
#   side_by_side_test.sh WORK FONT OPTION...
#
# Environment (set by CMake): HZ_BIN_DIR (hzplanes), HZ_TOOLS_DIR (ttf2pfb
# and type1afm), HZ_SOURCE_DIR. Exits 77 where the font or t1asm and
# afm2tfm are missing.
set -eu
work=$1 font=$2
shift 2

fail() {
    echo "side_by_side_test: $*" >&2
    exit 1
}

[ -e "$font" ] || { echo "side_by_side_test: no $font" >&2; exit 77; }
for tool in t1asm afm2tfm; do
    command -v "$tool" > /dev/null || { echo "side_by_side_test: no $tool" >&2; exit 77; }
done

# run DIR OPTION...: one run in DIR; DIR.out, DIR.err and DIR.status.
run() {
    dir=$1
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$HZ_SOURCE_DIR/hzplanes.ini" "$dir/"
    ln -s "$font" "$dir/"
    status=0
    (cd "$dir" && PATH=$HZ_BIN_DIR:$HZ_TOOLS_DIR:$PATH hzplanes "$@" "$(basename "$font")" song \
        > "$dir.out" 2> "$dir.err") || status=$?
    echo "$status" > "$dir.status"
}

mkdir -p "$work"
work=$(cd "$work" && pwd)
run "$work/side" "$@"
run "$work/alone" -j 1 "$@"
[ "$(cat "$work/side.status")" -eq 0 ] || { tail -n 3 "$work/side.err" >&2; fail "the run exited with $(cat "$work/side.status")"; }
for stream in status out err; do
    cmp "$work/side.$stream" "$work/alone.$stream" || fail "standard $stream differs from -j 1's"
done
diff -r "$work/side" "$work/alone" > "$work/diff" || { head -n 20 "$work/diff" >&2; fail "the files differ from -j 1's"; }
files=$(find "$work/side" -type f | wc -l)
[ "$files" -gt 400 ] || fail "only $files files made"
echo "side_by_side_test: $files files and both streams as with -j 1"
