#!/bin/sh
# Benchmark of the whole conversion, side by side on one machine:
#   (a) hzplanes -c -gbk FONT song: the full chain (ftdump, ttf2pfb, t1asm,
#       type1afm, two afm2tfm per plane, maps), 94 planes, as many planes
#       at once as the machine has processors (the default); also with
#       -j 1 (one plane at a time) and on two processors (taskset);
#   (b) FontForge with the CJK package's subfonts.pe and UGBK.sfd, the route
#       most users take today (no maps, no slanted metrics, installs nothing);
#   (c) the floor: t1asm and the two afm2tfm runs alone on the same 94 planes,
#       from .ps and .afm files made beforehand, one after the other from a
#       shell script, and side by side: each plane's three runs from a shell,
#       as many planes at once as processors (xargs -P).
# The same (a) and (c) for hzplanes -utf8 (one subfont per Unicode block
# the font fills) on DroidSansFallbackFull.ttf and a Noto CJK collection.
# Also times ttf2pfb and type1afm alone over the planes, and hzplanes with
# every converter replaced by /bin/true (its own work plus starting a
# process for each of the 470 tool runs), to show where (a) spends its time
# above (c). Reports medians of wall time, CPU time (user +
# system) and peak resident memory; a process tree's peak is that of its
# largest process.
#
#   bench/pipeline/run.sh [-n RUNS] [-f FONTFORGE_RUNS] [-o REPORT.md]
#
# BUILD_DIR (default build/) holds the built hzplanes and tools/; BASELINE
# may name another hzplanes binary (an older build) to time its no-op run
# beside this one's. The fonts
# come from fonts-arphic-gbsn00lp and fonts-droid-fallback, the script from
# latex-cjk-common, UGBK.sfd from texlive-font-utils, fontforge from
# fontforge-nox, GNU time from time (scripts/install-deps.sh).
set -eu

top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build}
# Another hzplanes binary whose no-op run is timed beside this one's.
baseline=${BASELINE:-}
runs=5
ffruns=3
report=
while getopts n:f:o: opt; do
    case $opt in
        n) runs=$OPTARG ;;
        f) ffruns=$OPTARG ;;
        o) report=$OPTARG ;;
        *) echo "usage: $0 [-n RUNS] [-f FONTFORGE_RUNS] [-o REPORT.md]" >&2; exit 2 ;;
    esac
done

fonts="gbsn00lp.ttf:/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf
DroidSansFallbackFull.ttf:/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
unicode_fonts="DroidSansFallbackFull.ttf:/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
NotoSerifCJK-Regular.ttc:/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"
subfonts_pe=/usr/share/latex-cjk-common/utils/subfonts/subfonts.pe
sfd=$(kpsewhich UGBK.sfd 2>/dev/null || echo /usr/share/texlive/texmf-dist/fonts/sfd/ttf2pk/UGBK.sfd)
planes=94
# As many at once as processors, as hzplanes counts them: the affinity mask.
procs=$(nproc)

die() {
    echo "bench: $*" >&2
    exit 1
}

for f in /usr/bin/time "$build/hzplanes" "$build/tools/ttf2pfb" "$build/tools/type1afm" \
         "$subfonts_pe" "$sfd"; do
    [ -e "$f" ] || die "$f missing (build first, or run scripts/install-deps.sh)"
done
for t in fontforge ftdump t1asm afm2tfm taskset xargs; do
    command -v "$t" > /dev/null || die "$t not on PATH (scripts/install-deps.sh)"
done

# Other work on the machine disturbs the figures: the summary shows the load.
load() { uptime | sed 's/.*load average: *//'; }
load_before=$(load)

work=$(mktemp -d "${TMPDIR:-/tmp}/hzbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/noop"
for t in ttf2pfb t1asm type1afm afm2tfm; do
    ln -s /bin/true "$work/noop/$t"
done
export PATH="$build:$build/tools:$PATH"

# measure OUT CMD...: runs CMD (output discarded), appends "wall cpu kib".
# The wall time is the clock's around it, in nanoseconds: GNU time gives
# hundredths of a second, a tenth of a run side by side.
measure() {
    out=$1
    shift
    started=$(date +%s%N)
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" > /dev/null 2>&1 || {
        echo "bench: failed: $*" >&2
        return 1
    }
    ended=$(date +%s%N)
    awk -v ns=$((ended - started)) '{ printf "%.3f %.3f %d\n", ns / 1e9, $2 + $3, $4 }' \
        "$work/time.txt" >> "$out"
}

# median FILE COLUMN ("0" for a missing file)
median() {
    [ -s "$1" ] || { echo 0; return; }
    awk -v c="$2" '{ print $c }' "$1" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
}

# Makes the .ps and .afm of one plane (ttf2pfb command CMD, upright name N,
# slanted name SL) once, as the full chain would, and adds it to the
# command lists that the floor and the two converters are timed with.
prepare_plane() {
    pdir=$1 cmd=$2 n=$3 sl=$4
    (cd "$pdir" && $cmd && t1asm -b "$n.ps" > "$n.pfb" && type1afm "$n.pfb") > /dev/null 2>&1 ||
        die "preparing $n failed: $cmd"
    echo "$cmd" >> "$pdir/ttf2pfb.sh"
    echo "type1afm $n.pfb" >> "$pdir/type1afm.sh"
    printf 't1asm -b %s.ps > %s.pfb\nafm2tfm %s.afm\nafm2tfm %s.afm -s .167 %s.tfm\n' \
        "$n" "$n" "$n" "$n" "$sl" >> "$pdir/floor.sh"
    printf 't1asm -b %s.ps > %s.pfb; afm2tfm %s.afm; afm2tfm %s.afm -s .167 %s.tfm\n' \
        "$n" "$n" "$n" "$n" "$sl" >> "$pdir/floor-planes.txt"
}

start_lists() {
    mkdir -p "$1"
    : > "$1/floor.sh"
    : > "$1/floor-planes.txt"
    : > "$1/ttf2pfb.sh"
    : > "$1/type1afm.sh"
}

# The 94 compact GBK planes.
prepare_planes() {
    pfont=$1 pdir=$2
    start_lists "$pdir"
    p=1
    while [ $p -le $planes ]; do
        prepare_plane "$pdir" \
            "ttf2pfb -a -pid 3 -eid 1 -gbk -force UGBK -plane $p -c -uid 4100000 -f HZSong $pfont -o $(printf 'gbksong%02d' $p).ps" \
            "$(printf 'gbksong%02d' $p)" "$(printf 'gbksongsl%02d' $p)"
        p=$((p + 1))
    done
}

# The Unicode blocks the font fills, as hzplanes -utf8 makes them; leaves
# their number in DIR/count.
prepare_blocks() {
    pfont=$1 pdir=$2
    start_lists "$pdir"
    # The listing names the face of a collection first, then the blocks.
    ttf2pfb -list-blocks -pid 3 -eid 1 "$pfont" > "$pdir/listing" || die "ttf2pfb -list-blocks $pfont failed"
    sed 1d "$pdir/listing" > "$pdir/blocks"
    face=$(sed -n '1s/^face //p' "$pdir/listing")
    while IFS= read -r suffix; do
        prepare_plane "$pdir" \
            "ttf2pfb -a -pid 3 -eid 1 -force Unicode -plane $((0x$suffix)) -face $face -f HZSongUni $pfont -o unisong$suffix.ps" \
            "unisong$suffix" "unisongsl$suffix"
    done < "$pdir/blocks"
    wc -l < "$pdir/blocks" > "$pdir/count"
}

# fresh_copy FROM TO PATTERN...: prepared files in a new folder. Each timed
# tool then writes files that do not exist yet, as in a conversion (ext4
# flushes a file written over an old one, which a run never pays).
fresh_copy() {
    from=$1 to=$2
    shift 2
    rm -rf "$to"
    mkdir -p "$to"
    for pattern in "$@"; do
        cp "$from"/$pattern "$to"/
    done
}

# noop_run DIR PROGRAM: PROGRAM -c -gbk with every converter a no-op, timed
# into DIR.txt. Complete subfonts are missing by design, hence status 1.
noop_run() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$top/hzplanes.ini" "$1/"
    (cd "$1" && PATH=$work/noop:$PATH measure "$1.txt" \
        sh -c '"$1" -c -gbk "$2" song; [ $? -eq 1 ]' sh "$2" "$font")
}

# measure_chain DIR NAME FONT OPTION...: (a), one timed run of hzplanes in
# DIR/NAME into DIR/NAME.txt, started through $launcher where it is set.
measure_chain() {
    cdir=$1 cname=$2 cfont=$3
    shift 3
    rm -rf "${cdir:?}/$cname"
    mkdir -p "$cdir/$cname"
    cp "$top/hzplanes.ini" "$cdir/$cname/"
    # shellcheck disable=SC2086
    (cd "$cdir/$cname" && measure "$cdir/$cname.txt" ${launcher:-} hzplanes "$@" "$cfont" song) ||
        die "hzplanes $* $cfont song failed"
}

# The three ways of (a): side by side, one plane at a time, two processors.
measure_chains() {
    mdir=$1 mfont=$2
    shift 2
    measure_chain "$mdir" a "$mfont" "$@"
    measure_chain "$mdir" a-j1 "$mfont" -j 1 "$@"
    [ "$procs" -ge 2 ] || return 0
    launcher="taskset -c 0,1"
    measure_chain "$mdir" a-2p "$mfont" "$@"
    launcher=
}

# measure_floor DIR: (c), the floor over the planes prepared in DIR/prep,
# one after the other and side by side.
measure_floor() {
    fresh_copy "$1/prep" "$1/c" '*.ps' '*.afm' floor.sh
    (cd "$1/c" && measure "$1/c.txt" sh floor.sh)
    fresh_copy "$1/prep" "$1/cp" '*.ps' '*.afm' floor-planes.txt
    (cd "$1/cp" && measure "$1/cp.txt" sh -c \
        'tr "\n" "\0" < floor-planes.txt | xargs -0 -P "$1" -n 1 sh -c' sh "$procs")
}

bench_font() {
    label=$1 font=$2
    dir=$work/$label
    mkdir -p "$dir"
    echo "bench: $label: preparing the planes" >&2
    prepare_planes "$font" "$dir/prep"
    # The ttf2pfb command lines name the font; the checks the chain makes
    # (every plane complete) are hzplanes' own exit status.
    i=1
    while [ "$i" -le "$runs" ]; do
        echo "bench: $label: run $i of $runs" >&2
        measure_chains "$dir" "$font" -c -gbk
        noop_run "$dir/a0" hzplanes
        [ -z "$baseline" ] || noop_run "$dir/a1" "$baseline"
        measure_floor "$dir"
        fresh_copy "$dir/prep" "$dir/t" ttf2pfb.sh
        (cd "$dir/t" && measure "$dir/ttf2pfb.txt" sh ttf2pfb.sh)
        fresh_copy "$dir/prep" "$dir/m" '*.pfb' type1afm.sh
        (cd "$dir/m" && measure "$dir/type1afm.txt" sh type1afm.sh)
        i=$((i + 1))
    done
    i=1
    while [ "$i" -le "$ffruns" ]; do
        echo "bench: $label: FontForge run $i of $ffruns" >&2
        rm -rf "$dir/b"
        mkdir -p "$dir/b"
        (cd "$dir/b" && measure "$dir/b.txt" fontforge -script "$subfonts_pe" "$font" gbksong "$sfd")
        find "$dir/b" -name '*.pfb' | wc -l > "$dir/b.count"
        i=$((i + 1))
    done
}

# (a) hzplanes -utf8 and (c) the floor of the same blocks.
bench_unicode() {
    label=$1 font=$2
    dir=$work/utf8-$label
    mkdir -p "$dir"
    echo "bench: $label -utf8: preparing the blocks" >&2
    prepare_blocks "$font" "$dir/prep"
    i=1
    while [ "$i" -le "$runs" ]; do
        echo "bench: $label -utf8: run $i of $runs" >&2
        measure_chains "$dir" "$font" -utf8
        measure_floor "$dir"
        i=$((i + 1))
    done
}

row() {
    [ -s "$3" ] || { printf '| %s | %s | - | - | - |\n' "$1" "$2"; return; }
    printf '| %s | %s | %s | %s | %.1f |\n' "$1" "$2" "$(median "$3" 1)" "$(median "$3" 2)" \
        "$(awk -v k="$(median "$3" 3)" 'BEGIN { print k / 1024 }')"
}

mib() {
    awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'
}

# ratios DIR: (a) against -j 1 and the floors, and the two-processor run
# against -j 1; wall time, and CPU time where it says something.
ratios() {
    aw=$(median "$1/a.txt" 1) jw=$(median "$1/a-j1.txt" 1) jc=$(median "$1/a-j1.txt" 2)
    printf '%s | %s | %s | %s / %s | %s | %s' \
        "$(ratio "$aw" "$jw")" "$(ratio "$aw" "$(median "$1/cp.txt" 1)")" \
        "$(ratio "$aw" "$(median "$1/c.txt" 1)")" \
        "$(ratio "$jw" "$(median "$1/c.txt" 1)")" "$(ratio "$jc" "$(median "$1/c.txt" 2)")" \
        "$(ratio "$(median "$1/a-2p.txt" 1)" "$jw")" "$(mib "$(median "$1/a.txt" 3)")"
}

ratio_header() {
    echo "| $1 | (a)/(a -j 1) wall | (a)/(c side by side) wall | (a)/(c one at a time) wall | (a -j 1)/(c one at a time) wall / CPU | (a, 2 processors)/(a -j 1) wall | peak of (a) |"
    echo "|---|---|---|---|---|---|---|"
}

summary() {
    echo "Machine: $procs processors, $(uname -sr); $runs runs of (a) and (c), $ffruns of (b); medians."
    echo "Load average (1, 5, 15 min) before: $load_before; after: $load_after."
    echo
    echo "| font | what | wall s | CPU s | peak MiB |"
    echo "|---|---|---|---|---|"
    for entry in $fonts; do
        label=${entry%%:*} dir=$work/${entry%%:*}
        row "$label" "(a) hzplanes -c -gbk, $planes planes, $procs at once" "$dir/a.txt"
        row "$label" "(a) the same, -j 1" "$dir/a-j1.txt"
        row "$label" "(a) the same, 2 processors" "$dir/a-2p.txt"
        row "$label" "(b) FontForge subfonts.pe, $(cat "$dir/b.count" 2>/dev/null || echo 0) subfonts" "$dir/b.txt"
        row "$label" "(c) floor: t1asm + 2 afm2tfm, one plane at a time" "$dir/c.txt"
        row "$label" "(c) floor, $procs planes at once" "$dir/cp.txt"
        row "$label" "ttf2pfb alone, $planes planes" "$dir/ttf2pfb.txt"
        row "$label" "type1afm alone, $planes planes" "$dir/type1afm.txt"
        row "$label" "hzplanes with no-op converters (own work + 470 process starts)" "$dir/a0.txt"
        [ -z "$baseline" ] ||
            row "$label" "BASELINE hzplanes with no-op converters" "$dir/a1.txt"
    done
    echo
    ratio_header "font, -c -gbk"
    for entry in $fonts; do
        label=${entry%%:*} dir=$work/${entry%%:*}
        echo "| $label | $(ratios "$dir") |"
    done
    echo
    echo "| font | (b)/(a) wall | (b)/(a) CPU |"
    echo "|---|---|---|"
    for entry in $fonts; do
        label=${entry%%:*} dir=$work/${entry%%:*}
        printf '| %s | %s | %s |\n' "$label" \
            "$(ratio "$(median "$dir/b.txt" 1)" "$(median "$dir/a.txt" 1)")" \
            "$(ratio "$(median "$dir/b.txt" 2)" "$(median "$dir/a.txt" 2)")"
    done
    if [ -n "$baseline" ]; then
        echo
        echo "| font | no-op run / BASELINE's, wall | CPU |"
        echo "|---|---|---|"
        for entry in $fonts; do
            label=${entry%%:*} dir=$work/${entry%%:*}
            printf '| %s | %s | %s |\n' "$label" \
                "$(ratio "$(median "$dir/a0.txt" 1)" "$(median "$dir/a1.txt" 1)")" \
                "$(ratio "$(median "$dir/a0.txt" 2)" "$(median "$dir/a1.txt" 2)")"
        done
    fi
    echo
    echo "| hzplanes -utf8 | (a) wall / CPU s | (a -j 1) wall / CPU s | (a, 2 processors) wall s | (c) one at a time wall / CPU s | (c) side by side wall s |"
    echo "|---|---|---|---|---|---|"
    for entry in $unicode_fonts; do
        label=${entry%%:*} dir=$work/utf8-${entry%%:*}
        printf '| %s, %s blocks | %s / %s | %s / %s | %s | %s / %s | %s |\n' "$label" \
            "$(cat "$dir/prep/count")" "$(median "$dir/a.txt" 1)" "$(median "$dir/a.txt" 2)" \
            "$(median "$dir/a-j1.txt" 1)" "$(median "$dir/a-j1.txt" 2)" "$(median "$dir/a-2p.txt" 1)" \
            "$(median "$dir/c.txt" 1)" "$(median "$dir/c.txt" 2)" "$(median "$dir/cp.txt" 1)"
    done
    echo
    ratio_header "font, -utf8"
    for entry in $unicode_fonts; do
        label=${entry%%:*} dir=$work/utf8-${entry%%:*}
        echo "| $label | $(ratios "$dir") |"
    done
    echo
    echo "Targets: (b)/(a) at least 40; with 8 or more processors (a)/(a -j 1) at most 0.3 and"
    echo "(a)/(c side by side) at most 1.3, -utf8 too; on 2 processors at most 0.75 of -j 1;"
    echo "peak of (a) under 64 MiB."
}

for entry in $fonts; do
    bench_font "${entry%%:*}" "${entry#*:}"
done
for entry in $unicode_fonts; do
    bench_unicode "${entry%%:*}" "${entry#*:}"
done
load_after=$(load)
if [ -n "$report" ]; then
    summary | tee "$report"
else
    summary
fi
