#!/bin/sh
# Cross-builds the Windows programs and the release archive on Debian:
#
#   scripts/windows-build.sh [OUT]        (OUT defaults to build/win64)
#
# OUT/dist holds hzplanes.exe, hzplanes-install.exe, ttf2pfb.exe,
# type1afm.exe and ftdump.exe;
# OUT/hzplanes-VERSION-win64.zip is the archive made from them; OUT/test
# holds t1asm.exe, which the Wine tests put on the path but the archive
# leaves to TeX. FreeType (with its demo programs) and t1utils come from
# Debian's source packages with Debian's patches, fetched once into
# OUT/sources; nothing else is downloaded.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/win64}
mkdir -p "$out"
out=$(cd "$out" && pwd)
triplet=x86_64-w64-mingw32
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

fail() {
    echo "windows-build: $*" >&2
    exit 1
}

command -v $triplet-gcc > /dev/null || fail "$triplet-gcc not found (package g++-mingw-w64-x86-64)"
command -v dpkg-source > /dev/null || fail "dpkg-source not found (package dpkg-dev)"

. "$top/scripts/lib/debsource.sh"

# --- Sources ---------------------------------------------------------------

sources=$out/sources
if [ ! -f "$sources/.fetched" ]; then
    rm -rf "$sources"
    mkdir -p "$sources"
    fetch_debian_sources "$sources" freetype t1utils ||
        fail "apt-get source freetype t1utils failed"
    : > "$sources/.fetched"
fi
freetype_src=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1)
t1utils_src=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name 't1utils-*' | head -n 1)
[ -n "$freetype_src" ] && [ -n "$t1utils_src" ] || fail "unpacked sources missing in $sources"
# Debian's freetype source package carries the demo programs beside the
# library, as a component of the same version.
demos_src=$freetype_src/ft2demos
[ -d "$demos_src/src" ] || fail "FreeType's demo programs not found in $demos_src"

# --- FreeType, once for both converters and ftdump ---------------------------

toolchain=$top/cmake/mingw-w64-x86_64.cmake
ft_root=$out/freetype-root
ft_lib=$ft_root/lib/libfreetype.a
if [ ! -f "$ft_lib" ]; then
    cmake -S "$freetype_src" -B "$out/freetype-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ft_root" \
        -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
        -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE > /dev/null
    cmake --build "$out/freetype-build" -j"$jobs" > "$out/freetype-build.log" 2>&1 ||
        { tail -n 20 "$out/freetype-build.log" >&2; fail "building FreeType failed"; }
    cmake --install "$out/freetype-build" > /dev/null
fi
ft_include=$ft_root/include/freetype2

# --- hzplanes.exe, hzplanes-install.exe, ttf2pfb.exe, type1afm.exe ------------

cmake -S "$top" -B "$out/hzplanes-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DHZPLANES_BUILD_TESTS=OFF \
    -DFREETYPE_INCLUDE_DIR_ft2build="$ft_include" \
    -DFREETYPE_INCLUDE_DIR_freetype2="$ft_include" \
    -DFREETYPE_LIBRARY="$ft_lib" > /dev/null
cmake --build "$out/hzplanes-build" -j"$jobs" > /dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$out/hzplanes-build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $out/hzplanes-build/CMakeCache.txt"

# --- ftdump.exe from FreeType's demo programs --------------------------------

mingw_cc() {
    $triplet-gcc -O2 -s -static "$@"
}
demos=$demos_src/src
mingw_cc -o "$out/hzplanes-build/ftdump.exe" -I"$ft_include" -I"$demos" \
    "$demos/ftdump.c" "$demos/common.c" "$demos/strbuf.c" "$demos/output.c" \
    "$demos/md5.c" "$demos/mlgetopt.c" "$ft_lib"

# --- t1asm.exe for the tests -------------------------------------------------

t1_build=$out/t1utils-build
if [ ! -f "$t1_build/t1asm.exe" ]; then
    rm -rf "$t1_build"
    mkdir -p "$t1_build"
    (cd "$t1_build" && "$t1utils_src/configure" --host=$triplet -q > /dev/null &&
     make -s t1asm.exe LDFLAGS=-static > /dev/null) || fail "building t1asm.exe failed"
fi
mkdir -p "$out/test"
cp "$t1_build/t1asm.exe" "$out/test/"

# --- The programs and the archive --------------------------------------------

dist=$out/dist
rm -rf "$dist"
mkdir -p "$dist"
cp "$out/hzplanes-build/hzplanes.exe" "$out/hzplanes-build/hzplanes-install.exe" \
    "$out/hzplanes-build/tools/ttf2pfb.exe" "$out/hzplanes-build/tools/type1afm.exe" \
    "$out/hzplanes-build/ftdump.exe" "$dist/"
$triplet-strip "$dist"/*.exe
for exe in "$dist"/*.exe "$out/test/t1asm.exe"; do
    dlls=$($triplet-objdump -p "$exe" | sed -n 's/^[ \t]*DLL Name: //p' | tr 'A-Z' 'a-z')
    for dll in $dlls; do
        case $dll in
            kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll) ;;
            *) fail "$exe imports $dll, not a DLL of Windows itself" ;;
        esac
    done
done

# Our own texts with CR LF line ends, for Notepad and type; FreeType's
# licence texts as FreeType ships them.
crlf() {
    sed 's/\r$//; s/$/\r/' "$1"
}
ft_year=$(sed -n 's/.*Copyright (C) [0-9]*-\([0-9]*\) by.*/\1/p' "$freetype_src/include/freetype/freetype.h" | head -n 1)
[ -n "$ft_year" ] || fail "no copyright year in FreeType's freetype.h"
crlf "$top/scripts/windows/README-windows.txt" |
    sed "s/@VERSION@/$version/; s/@FREETYPE_YEAR@/$ft_year/" > "$dist/README-windows.txt"
crlf "$top/LICENSE" > "$dist/LICENSE.txt"
cp "$top/hzplanes.ini" "$dist/hzplanes.ini"
cp "$freetype_src/docs/FTL.TXT" "$dist/FTL.TXT"
cp "$freetype_src/LICENSE.TXT" "$dist/FreeType-LICENSE.TXT"
# The BDF and PCF drivers, built into the library, carry X11-style
# licences that want their notices kept with every copy: their License
# sections, as the drivers' READMEs give them.
for driver in bdf pcf; do
    echo "FreeType's ${driver} driver (src/${driver}/README)"
    echo
    sed -n '/^License$/,/^Credits$/p' "$freetype_src/src/$driver/README" | sed '$d'
done > "$dist/FreeType-BDF-PCF-LICENSE.TXT"
grep -q "Permission is hereby granted" "$dist/FreeType-BDF-PCF-LICENSE.TXT" ||
    fail "no licence found in FreeType's src/bdf/README and src/pcf/README"

zipfile=$out/hzplanes-$version-win64.zip
rm -f "$zipfile"
(cd "$dist" && zip -q -X "$zipfile" hzplanes.exe hzplanes-install.exe ttf2pfb.exe \
    type1afm.exe ftdump.exe hzplanes.ini README-windows.txt LICENSE.txt FTL.TXT \
    FreeType-LICENSE.TXT FreeType-BDF-PCF-LICENSE.TXT)
echo "windows-build: $zipfile ($(wc -c < "$zipfile") bytes)"
