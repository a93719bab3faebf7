#!/bin/sh
# Installs the Debian packages that building, the tests, the demo and the
# benchmark need. Does nothing when all of them are present already.
set -eu

packages="
cmake g++ make pkg-config libgtest-dev libfreetype-dev
freetype2-demos t1utils texlive-binaries
fonts-arphic-gbsn00lp fonts-arphic-gkai00mp fonts-droid-fallback texlive-font-utils
texlive-latex-base latex-cjk-chinese ghostscript poppler-utils poppler-data
fontforge-nox time libharfbuzz-dev
wine wine64 g++-mingw-w64-x86-64 locales
clang libclang-rt-14-dev
dpkg-dev zip unzip
python3-fonttools fonts-noto-cjk fonts-arphic-ukai
texlive-lang-chinese
lintian man-db groff-base
"

missing=
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $p" ;;
    esac
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing"
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
