#!/bin/bash
# Times ttf2pfb and type1afm over every plane of the compact GBK scheme
# (-c -gbk, planes 1..94) against what the same planes cost in t1asm and
# the two afm2tfm runs that follow them in a conversion.
#
#   bench/converters/run.sh [BUILD_DIR] [FONT] [ROUNDS]
#
# BUILD_DIR defaults to ./build, FONT to the Debian font gbsn00lp.ttf,
# ROUNDS (how often each plane is timed; the fastest round counts) to 3.
# Prints the median time of a plane and the total of all planes per tool,
# and what starting an empty program (/bin/true) costs on the machine.
# As in a conversion, every tool writes files that do not exist yet.
set -eu

build=${1:-build}
font=${2:-/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf}
rounds=${3:-3}
ttf2pfb=$(cd "$build/tools" && pwd)/ttf2pfb
type1afm=$(cd "$build/tools" && pwd)/type1afm
font=$(cd "$(dirname "$font")" && pwd)/$(basename "$font")
for tool in "$ttf2pfb" "$type1afm" t1asm afm2tfm; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Microseconds the command takes; bash's clock needs no extra process.
elapsed() {
    local start=$EPOCHREALTIME
    "$@"
    local end=$EPOCHREALTIME
    echo $(( ${end/./} - ${start/./} ))
}

# Replacing a file costs ext4 an early flush of the new one; a run of
# hzplanes moves each plane's files away before the next.
fresh() { rm -f "$@"; }

t1asm_to_pfb() { t1asm -b "$1.ps" > "$1.pfb"; }
afm2tfm_upright() { afm2tfm "$1.afm" > /dev/null; }
afm2tfm_slanted() { afm2tfm "$1.afm" -s .167 "${1}sl.tfm" > /dev/null; }

declare -A best
tools="ttf2pfb type1afm t1asm afm2tfm afm2tfm_slanted true"
for plane in $(seq 1 94); do
    name=$(printf 'gbksong%02d' "$plane")
    for tool in $tools; do best[$tool,$plane]=; done
    for round in $(seq 1 "$rounds"); do
        fresh "$name.ps" "$name.enc" "$name.pfb" "$name.afm" "$name.tfm" "${name}sl.tfm"
        t[0]=$(elapsed "$ttf2pfb" -a -pid 3 -eid 1 -gbk -force UGBK -plane "$plane" -c -uid 4000000 \
                   -f SongPS "$font" -o "$name.ps")
        t[1]=0
        t[2]=$(elapsed t1asm_to_pfb "$name")
        t[1]=$(elapsed "$type1afm" "$name.pfb")
        t[3]=$(elapsed afm2tfm_upright "$name")
        t[4]=$(elapsed afm2tfm_slanted "$name")
        t[5]=$(elapsed /bin/true)
        i=0
        for tool in $tools; do
            old=${best[$tool,$plane]}
            if [ -z "$old" ] || [ "${t[$i]}" -lt "$old" ]; then best[$tool,$plane]=${t[$i]}; fi
            i=$((i + 1))
        done
    done
done

# Median and total in milliseconds of a list of microsecond figures.
summary() {
    sort -n | awk '{ v[NR] = $1; s += $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
              printf "%9.1f %11.0f\n", m / 1000, s / 1000 }'
}

printf '%-28s %9s %11s\n' "per plane (94 planes)" "median ms" "total ms"
for tool in ${tools% true}; do
    printf '%-28s ' "$tool"
    for plane in $(seq 1 94); do echo "${best[$tool,$plane]}"; done | summary
done
printf '%-28s ' "ttf2pfb + type1afm"
for plane in $(seq 1 94); do echo $(( ${best[ttf2pfb,$plane]} + ${best[type1afm,$plane]} )); done | summary
printf '%-28s ' "t1asm + 2 x afm2tfm"
for plane in $(seq 1 94); do
    echo $(( ${best[t1asm,$plane]} + ${best[afm2tfm,$plane]} + ${best[afm2tfm_slanted,$plane]} ))
done | summary
printf '%-28s ' "empty program (/bin/true)"
for plane in $(seq 1 94); do echo "${best[true,$plane]}"; done | summary
echo "font: $font; fastest of $rounds rounds per plane; $(nproc) cores"
