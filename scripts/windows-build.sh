#!/bin/sh
# Cross-builds the Windows programs and the release archive on Debian:
#
#   scripts/windows-build.sh [OUT]        (OUT defaults to build/win64)
#
# OUT/dist holds hzplanes.exe, hzplanes-install.exe, ttf2pfb.exe,
# type1afm.exe and ftdump.exe;
# OUT/hzplanes-VERSION-win64.zip is the archive made from them; OUT/test
# holds t1asm.exe, which the Wine tests put on the path but the archive
# leaves to TeX. FreeType (with its demo programs), HarfBuzz and t1utils
# come from Debian's source packages with Debian's patches, each fetched
# once into OUT/sources; nothing else is downloaded.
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

# A package counts as fetched once its marker .fetched-NAME is there: an
# interrupted apt-get source leaves a half unpacked folder, which the next
# run removes and fetches again, without fetching the others anew.
sources=$out/sources
mkdir -p "$sources"
# A cache from before HarfBuzz marked its two packages with one .fetched.
if [ -f "$sources/.fetched" ]; then
    : > "$sources/.fetched-freetype"
    : > "$sources/.fetched-t1utils"
    rm -f "$sources/.fetched"
fi
missing=
for package in freetype harfbuzz t1utils; do
    [ -f "$sources/.fetched-$package" ] && continue
    rm -rf "$sources/$package"-* "$sources/$package"_*
    missing="$missing $package"
done
if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    fetch_debian_sources "$sources" $missing || fail "apt-get source$missing failed"
    for package in $missing; do
        : > "$sources/.fetched-$package"
    done
fi
unpacked() {
    find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1
}
freetype_src=$(unpacked freetype)
harfbuzz_src=$(unpacked harfbuzz)
t1utils_src=$(unpacked t1utils)
[ -n "$freetype_src" ] && [ -n "$harfbuzz_src" ] && [ -n "$t1utils_src" ] ||
    fail "unpacked sources missing in $sources"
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

# --- HarfBuzz, for ttf2pfb's reading of the layout tables ---------------------

# ttf2pfb hands HarfBuzz the font's tables itself, so none of HarfBuzz's
# integrations (FreeType, GLib, ICU, Graphite, Uniscribe) is wanted; the
# amalgamated harfbuzz.cc, as upstream's CMake build compiles it, leaves
# out each one that no HAVE_ macro asks for. Without a config.h its locks
# are Win32's critical sections, not winpthread's. No exceptions and no
# RTTI, as in upstream's builds: on x86-64 Windows every function keeps
# its SEH unwind tables all the same, so an exception thrown in ttf2pfb's
# table callback still gets through HarfBuzz's frames.
hb_root=$out/harfbuzz-root
hb_lib=$hb_root/lib/libharfbuzz.a
hb_include=$hb_root/include/harfbuzz
if [ ! -f "$hb_lib" ]; then
    rm -rf "$hb_root" "$out/harfbuzz-build"
    mkdir -p "$hb_include" "$hb_root/lib" "$out/harfbuzz-build"
    # The headers that an install of the library gives, as its own build
    # lists them.
    hb_headers=$(sed -n '/^HB_BASE_headers = /,/(NULL)/s/^[ \t]*\(hb[-a-z0-9]*\.hh*\).*/\1/p' \
        "$harfbuzz_src/src/Makefile.sources")
    [ -n "$hb_headers" ] || fail "no HB_BASE_headers in HarfBuzz's src/Makefile.sources"
    for header in $hb_headers; do
        cp "$harfbuzz_src/src/$header" "$hb_include/"
    done
    $triplet-g++ -std=c++11 -O2 -DNDEBUG -fno-exceptions -fno-rtti -fno-threadsafe-statics \
        -c "$harfbuzz_src/src/harfbuzz.cc" -o "$out/harfbuzz-build/harfbuzz.o" \
        > "$out/harfbuzz-build.log" 2>&1 ||
        { tail -n 20 "$out/harfbuzz-build.log" >&2; fail "building HarfBuzz failed"; }
    # The archive last, under its name only when whole: it marks the build done.
    $triplet-ar rcs "$out/harfbuzz-build/libharfbuzz.a" "$out/harfbuzz-build/harfbuzz.o"
    mv "$out/harfbuzz-build/libharfbuzz.a" "$hb_lib"
fi

# --- hzplanes.exe, hzplanes-install.exe, ttf2pfb.exe, type1afm.exe ------------

cmake -S "$top" -B "$out/hzplanes-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DHZPLANES_BUILD_TESTS=OFF \
    -DFREETYPE_INCLUDE_DIR_ft2build="$ft_include" \
    -DFREETYPE_INCLUDE_DIR_freetype2="$ft_include" \
    -DFREETYPE_LIBRARY="$ft_lib" \
    -DHZPLANES_HARFBUZZ_INCLUDE_DIR="$hb_include" \
    -DHZPLANES_HARFBUZZ_LIBRARY="$hb_lib" > /dev/null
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
# and HarfBuzz's licence texts as they ship them.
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
cp "$harfbuzz_src/COPYING" "$dist/HarfBuzz-COPYING.TXT"
# Of HarfBuzz's sources in ttf2pfb.exe, two are not under COPYING's
# licence but under notices that want to go with every copy, as Debian's
# copyright file names them: the ISC licence of src/hb-ucd.cc and the
# Unicode data's terms that src/hb-unicode-emoji-table.hh points to.
{
    echo "HarfBuzz's Unicode character functions (src/hb-ucd.cc)"
    echo
    sed -n '2,/^ \*\/$/p' "$harfbuzz_src/src/hb-ucd.cc" | sed '$d; s/^ \* \{0,1\}//'
    echo
    echo "HarfBuzz's emoji table (src/hb-unicode-emoji-table.hh), made from"
    echo
    sed -n '/^ \* # emoji-data\.txt/,/^ \* # For terms of use/s/^ \* # \{0,1\}//p' \
        "$harfbuzz_src/src/hb-unicode-emoji-table.hh"
} > "$dist/HarfBuzz-UCD-LICENSE.TXT"
grep -q "Permission to use, copy, modify" "$dist/HarfBuzz-UCD-LICENSE.TXT" &&
    grep -q "For terms of use" "$dist/HarfBuzz-UCD-LICENSE.TXT" ||
    fail "no licence found in HarfBuzz's src/hb-ucd.cc or src/hb-unicode-emoji-table.hh"

zipfile=$out/hzplanes-$version-win64.zip
rm -f "$zipfile"
(cd "$dist" && zip -q -X "$zipfile" hzplanes.exe hzplanes-install.exe ttf2pfb.exe \
    type1afm.exe ftdump.exe hzplanes.ini README-windows.txt LICENSE.txt FTL.TXT \
    FreeType-LICENSE.TXT FreeType-BDF-PCF-LICENSE.TXT HarfBuzz-COPYING.TXT \
    HarfBuzz-UCD-LICENSE.TXT)
echo "windows-build: $zipfile ($(wc -c < "$zipfile") bytes)"
