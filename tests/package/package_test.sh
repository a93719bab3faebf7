#!/bin/sh
# The Debian package from start to end, as root on a machine that has the
# packages of scripts/install-deps.sh: scripts/make-deb.sh builds it
# (lintian may leave only the warnings README.md names), apt-get installs
# it, the installed programs alone (PATH=/usr/bin:/bin) convert gbsn00lp.ttf
# with -c -gbk, hzplanes-install files the result into a fresh tree, a GBK
# page goes through latex and dvipdfmx and its PDF must embed the subfonts,
# and apt-get remove --purge must leave none of the package's files behind.
#
#   tests/package/package_test.sh [WORKDIR]    # default: build-package-test/
#
# WORKDIR is removed and made anew. A hzplanes package installed before is
# purged first; the one installed here is purged also when a check fails.
set -eu

top=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$top/build-package-test}
font=/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf
passed=0

. "$top/scripts/lib/texinstall.sh"

fail() {
    echo "FAIL: $*" >&2
    echo "package_test: $passed passed, 1 failed"
    exit 1
}
pass() {
    passed=$((passed + 1))
    echo "ok $passed - $*"
}
# logged LOG COMMAND...: the command's output into LOG; its end shown when
# it fails.
logged() {
    log=$1
    shift
    "$@" > "$log" 2>&1 || {
        status=$?
        tail -n 20 "$log" >&2
        fail "$* exits $status (log: $log)"
    }
}

[ "$(id -u)" -eq 0 ] || fail "needs root (apt-get install and remove)"
for tool in apt-get dpkg lintian latex dvipdfmx pdffonts pdftotext iconv; do
    command -v "$tool" > /dev/null 2>&1 || fail "$tool: not found (run scripts/install-deps.sh)"
done
[ -f "$font" ] || fail "$font: not found (fonts-arphic-gbsn00lp)"

export DEBIAN_FRONTEND=noninteractive
installed() { dpkg-query -W -f='${Status}' hzplanes 2> /dev/null | grep -q ' installed$'; }
purge() { apt-get remove --purge -y -q hzplanes; }
if installed; then
    echo "package_test: purging the hzplanes package installed before"
    purge > /dev/null
fi
trap 'if installed; then purge > /dev/null 2>&1 || true; fi' EXIT

rm -rf "$work"
mkdir -p "$work"

# --- the package -------------------------------------------------------------

BUILD_DIR=$work/build logged "$work/make-deb.log" "$top/scripts/make-deb.sh" "$work"
set -- "$work"/hzplanes_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then fail "make-deb.sh made no single hzplanes_*.deb in $work"; fi
deb=$1
pass "make-deb.sh: $(basename "$deb")"

# make-deb.sh stops on lintian's errors; each warning left must be named
# in README.md, with its reason.
lintian --tag-display-limit 0 "$deb" > "$work/lintian.out" 2>&1 || fail "lintian: $(cat "$work/lintian.out")"
for tag in $(sed -n 's/^W: hzplanes[^:]*: \([^ ]*\).*/\1/p' "$work/lintian.out" | sort -u); do
    grep -q -- "\`$tag\`" "$top/README.md" || fail "lintian warning $tag is not named in README.md"
done
! grep -q '^E:' "$work/lintian.out" || fail "lintian: $(grep '^E:' "$work/lintian.out")"
pass "lintian: no error, no warning that README.md does not name"

logged "$work/install.log" apt-get install -y -q "$deb"
installed || fail "apt-get install left hzplanes not installed"
dpkg -L hzplanes > "$work/files"
for f in /usr/bin/hzplanes /usr/bin/hzplanes-install /usr/bin/ttf2pfb /usr/bin/type1afm \
         /usr/share/hzplanes/hzplanes.ini /usr/share/doc/hzplanes/README.md.gz \
         /usr/share/doc/hzplanes/copyright /usr/share/doc/hzplanes/changelog.Debian.gz \
         /usr/share/man/man1/hzplanes.1.gz /usr/share/man/man1/hzplanes-install.1.gz \
         /usr/share/man/man1/ttf2pfb.1.gz /usr/share/man/man1/type1afm.1.gz; do
    grep -qx "$f" "$work/files" || fail "the package has no $f"
    [ -f "$f" ] || fail "$f: not installed"
done
for page in hzplanes hzplanes-install ttf2pfb type1afm; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man $page: not the package's page"
done
pass "apt-get install: programs, hzplanes.ini, documentation and manual pages in place"

# --- the installed programs alone ----------------------------------------------

PATH=/usr/bin:/bin
export PATH
for program in hzplanes hzplanes-install ttf2pfb type1afm ftdump t1asm afm2tfm kpsewhich; do
    command -v "$program" > /dev/null || fail "$program: not on $PATH"
done

run=$work/run
mkdir -p "$run"
# No hzplanes.ini in the folder: the run reads the package's own.
(cd "$run" && logged "$work/hzplanes.log" hzplanes -c -gbk "$font" song)
planes=$(find "$run/fonts/type1/chinese/gbksong" -name 'gbksong[0-9][0-9].pfb' | wc -l)
[ "$planes" -eq 94 ] || fail "hzplanes -c -gbk made $planes plane subfonts, not 94"
# The vertical subfont is the one that ttf2pfb makes with the system's
# HarfBuzz.
[ -f "$run/fonts/type1/chinese/gbksong/gbksongv.pfb" ] || fail "hzplanes -c -gbk made no vertical subfont gbksongv.pfb"
pass "hzplanes -c -gbk $(basename "$font") song, with the package's hzplanes.ini: 94 subfonts and the vertical one"

tree=$work/texmf
(cd "$run" && logged "$work/hzplanes-install.log" hzplanes-install --tree "$tree")
for fd in c19song.fd c19song.fdx; do
    [ -f "$tree/tex/latex/CJK/GB/$fd" ] || fail "hzplanes-install: no $fd in $tree"
done
pass "hzplanes-install --tree: $(tail -n 1 "$work/hzplanes-install.log")"

hz_private_tex "$tree" "$work/tex-scratch"
page=$work/page
mkdir -p "$page"
iconv -f UTF-8 -t GBK > "$page/page.tex" <<'EOF'
\documentclass{article}
\usepackage{CJK}
\pagestyle{empty}
\begin{document}
\begin{CJK}{GBK}{song}
天地玄黄，宇宙洪荒。

{\slshape 日月盈昃，辰宿列张。}
\end{CJK}
\end{document}
EOF
hz_typeset_dvipdfmx "$page" page gbksong.map || {
    tail -n 10 "$page"/page.*.out >&2
    fail "latex and dvipdfmx -f gbksong.map failed"
}
hz_font_problems "$page/page.log" "$page"/page.*.out || fail "font problems in the logs above"
# Every font of the page is a subfont of the face (its PostScript base name
# and a compact plane number), embedded; the text comes back out.
base=$(awk '$1 == "song" { print $3 }' /usr/share/hzplanes/hzplanes.ini)
pdffonts "$page/page.pdf" > "$page/fonts" || fail "pdffonts failed"
tail -n +3 "$page/fonts" |
    awk -v base="$base" '$1 !~ "^[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][+]" base "[0-9][0-9]$" || $(NF-4) != "yes" { bad = 1 }
                         END { exit bad || NR == 0 }' ||
    fail "the PDF embeds not only $base subfonts: $(cat "$page/fonts")"
pdftotext "$page/page.pdf" - | grep -q '天地玄黄' || fail "pdftotext does not give the page's text back"
pass "latex and dvipdfmx: the page embeds $(tail -n +3 "$page/fonts" | wc -l) $base subfonts"

# --- removal ----------------------------------------------------------------------

logged "$work/remove.log" apt-get remove --purge -y -q hzplanes
! dpkg-query -W hzplanes > /dev/null 2>&1 || fail "dpkg still knows hzplanes after the purge"
# What the package listed is gone, but for folders that other packages own.
while IFS= read -r path; do
    [ "$path" != /. ] || continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" > /dev/null 2>&1; then
        continue
    fi
    fail "$path is left after apt-get remove --purge"
done < "$work/files"
for folder in /usr/share/hzplanes /usr/share/doc/hzplanes; do
    [ ! -e "$folder" ] || fail "$folder is left: $(find "$folder")"
done
pass "apt-get remove --purge: none of the package's $(wc -l < "$work/files") paths left"

echo "package_test: $passed passed, 0 failed"
