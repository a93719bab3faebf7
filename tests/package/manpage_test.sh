#!/bin/sh
# One manual page: man renders it without a warning, it has the sections
# of a program's page, and its OPTIONS section has an entry for every
# option that the program's usage text names.
#
#   manpage_test.sh PAGE USAGE_COMMAND...
#
# USAGE_COMMAND prints the program's usage text (on either stream, with any
# exit status).
set -eu
page=$1
shift
LC_ALL=C.UTF-8
export LC_ALL
unset MANWIDTH

fail() {
    echo "FAIL: $page: $*" >&2
    exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/hzplanes-manpage.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# At man's width for a pipe (80 columns), as a reader gets it; the text
# that is searched below is laid out wider, so that no entry wraps.
man --warnings -l "$page" > /dev/null 2> "$scratch/warnings" || fail "man exits $?"
[ ! -s "$scratch/warnings" ] || fail "man warns: $(cat "$scratch/warnings")"
MANWIDTH=200 man -l "$page" > "$scratch/text" 2> /dev/null

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES "SEE ALSO"; do
    grep -qx "$section" "$scratch/text" || fail "no section $section"
done
# NAME: the program, a dash and what it does, for whatis and apropos.
name=$(basename "$page" .1)
sed -n '/^NAME$/{n;p;}' "$scratch/text" | grep -q "^ *$name - ." || fail "NAME is not '$name - ...'"

"$@" > "$scratch/usage" 2>&1 || true
grep -q . "$scratch/usage" || fail "$*: printed no usage text"
awk '/^OPTIONS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' "$scratch/text" > "$scratch/options"
options=$(grep -oE '(^|[][[:space:]|(])--?[a-z][a-z0-9-]*' "$scratch/usage" |
          sed 's/^[^-]*//' | sort -u)
for option in $options; do
    grep -qE "^ {7}$option( |\$)" "$scratch/options" ||
        fail "OPTIONS has no entry for $option, which the usage text names"
done
echo "$page: no warnings; sections complete; options: $(echo "$options" | tr '\n' ' ')"
