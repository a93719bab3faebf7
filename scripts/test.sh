#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# Windows programs and the release archive too, for the whole-chain Wine
# tests, where the machine can build them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# The whole-chain Wine tests take their programs from build/win64; the
# build is cached there and only what changed is made again.
missing=
for tool in x86_64-w64-mingw32-gcc dpkg-source zip wine; do
    command -v "$tool" > /dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "test.sh: no Windows build (not found:$missing): the whole-chain Wine tests are skipped" >&2
elif ! "$top/scripts/windows-build.sh" "$top/build/win64"; then
    echo "test.sh: the Windows build failed (see above): the whole-chain Wine tests are skipped" >&2
fi
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j"$(nproc)"
. "$top/scripts/lib/runtests.sh"
run_tests "$top/build" "$(nproc)" "$@"
# A user's workflow end to end (several fonts converted and installed in
# turn with --updmap, then typeset through every route), as a user who is
# not root; not with a subset of the tests.
[ $# -gt 0 ] || "$top/tests/workflow/run_as_user.sh" "$top/build"
