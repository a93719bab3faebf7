#!/bin/sh
# Runs the workflow test as a user who is not root, as users are: as the
# caller when that is not root, else as the user hzplanes-test (made when
# missing). The programs and the test's files are copied into a scratch
# folder of that user's first, so that the checkout may lie where only
# root can read.
#
#   run_as_user.sh [BUILD_DIR]
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
# Kept when the test fails, for a look at its files.
scratch=$(mktemp -d /tmp/hzplanes-workflow.XXXXXX)

mkdir -p "$scratch/build/tools" "$scratch/build/tests/typeset" "$scratch/source/scripts/lib" \
    "$scratch/source/tests/typeset" "$scratch/source/tests/workflow"
cp "$build/hzplanes" "$build/hzplanes-install" "$scratch/build/"
cp "$build/tools/ttf2pfb" "$build/tools/type1afm" "$scratch/build/tools/"
cp "$build/tests/typeset/glyphpage" "$scratch/build/tests/typeset/"
cp "$top/hzplanes.ini" "$scratch/source/"
cp "$top/scripts/lib/texinstall.sh" "$scratch/source/scripts/lib/"
cp "$top/tests/typeset/typeset_checks.sh" "$top"/tests/typeset/*.tsv "$scratch/source/tests/typeset/"
cp "$top/tests/workflow/workflow_test.sh" "$scratch/source/tests/workflow/"

run="HZ_BUILD_DIR=$scratch/build HZ_SOURCE_DIR=$scratch/source"
test_command="sh $scratch/source/tests/workflow/workflow_test.sh $scratch/user"
# shellcheck disable=SC2086
if [ "$(id -u)" -ne 0 ]; then
    env $run $test_command
else
    user=hzplanes-test
    id "$user" > /dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
    chown -R "$user" "$scratch"
    runuser -u "$user" -- env $run $test_command
fi
rm -rf "$scratch"
