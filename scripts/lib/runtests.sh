# run_tests BUILD_DIR JOBS [CTEST ARGS...]: the ctest suite of BUILD_DIR.
#
# Wine now and then loses a process start when the machine is loaded (a
# tool that never ran, with no message), whichever Windows test it hits.
# When every failed test is a Wine test, those are run once more on their
# own and must pass then; a failure anywhere else fails at once, and one
# that shows every time still fails.
run_tests() {
    build=$1 jobs=$2
    shift 2
    ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@" && return 0
    failed=$build/Testing/Temporary/LastTestsFailed.log
    [ -s "$failed" ] || return 1
    if grep -v -q '^[0-9]*:wine\.' "$failed"; then
        return 1
    fi
    echo "run_tests: only Wine tests failed; running them once more:" >&2
    sed 's/^/    /' "$failed" >&2
    ctest --test-dir "$build" --output-on-failure --rerun-failed
}
