#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included, every finding fatal) into build-asan and
# runs the test suite there once. The converters are linked against the
# shared libraries, as the sanitizer runtimes need. Extra arguments go to
# ctest.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${HZPLANES_ASAN_BUILD:-$top/build-asan}
jobs=${HZPLANES_ASAN_JOBS:-$(nproc)}
sanitize="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
    -DHZPLANES_STATIC_TOOLS=OFF >/dev/null
cmake --build "$build" -j"$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
. "$top/scripts/lib/runtests.sh"
run_tests "$build" "$jobs" "$@"
