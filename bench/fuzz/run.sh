#!/bin/sh
# Runs one fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included); exits non-zero on any finding.
#
#   bench/fuzz/run.sh TARGET [RUNS]
#
# TARGET: type1afm_reader, ttf2pfb_glyphs, face_file, probe_report, block_list,
# dvi_codes or type1_cut.
# RUNS: how many inputs to try (default 100000). HZPLANES_FUZZ_SECONDS, if
# set, also bounds the time. The build (clang) goes to build-fuzz, or to
# HZPLANES_FUZZ_BUILD; the corpus grows in BUILD/corpus/TARGET, and a
# finding is written to BUILD/findings/TARGET/.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
target=${1:?usage: bench/fuzz/run.sh TARGET [RUNS]}
runs=${2:-100000}
build=${HZPLANES_FUZZ_BUILD:-$top/build-fuzz}
jobs=${HZPLANES_FUZZ_BUILD_JOBS:-4}

sanitize="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
        -DHZPLANES_FUZZ=ON -DHZPLANES_BUILD_TESTS=OFF -DHZPLANES_STATIC_TOOLS=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target "fuzz_$target" ttf2pfb >/dev/null

seeds=$build/seeds
[ -d "$seeds/$target" ] || "$top/bench/fuzz/make_seeds.sh" "$build" "$seeds"
corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"

set -- -runs="$runs" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/"
[ -n "${HZPLANES_FUZZ_SECONDS:-}" ] && set -- "$@" -max_total_time="$HZPLANES_FUZZ_SECONDS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/bench/fuzz/fuzz_$target" "$@" "$corpus" "$seeds/$target"
