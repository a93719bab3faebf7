#!/bin/sh
# Builds the Debian package hzplanes_VERSION_ARCH.deb from a fresh CMake
# build, installed with DESTDIR into a staging tree and packed with
# dpkg-deb; then checks it with lintian, where lintian is installed.
#
#   scripts/make-deb.sh [OUTDIR]        # OUTDIR: the current folder by default
#
# VERSION is the top entry of packaging/deb/changelog, whose upstream part
# must be the CMake project's version. BUILD_DIR (default build-deb/) is
# removed and made anew. Needs cmake, a C++ compiler, libfreetype-dev,
# libharfbuzz-dev and dpkg-dev; no root.
set -eu
umask 022

top=$(cd "$(dirname "$0")/.." && pwd)
deb_files=$top/packaging/deb
build=${BUILD_DIR:-$top/build-deb}
me=make-deb.sh

die() {
    echo "$me: $*" >&2
    exit 1
}

# quietly LOG COMMAND...: the command's output into LOG, its end shown when
# it fails.
quietly() {
    log=$1
    shift
    "$@" > "$log" 2>&1 || {
        tail -n 20 "$log" >&2
        die "failed: $* (log: $log)"
    }
}

for tool in cmake dpkg-deb dpkg-shlibdeps dpkg-parsechangelog dpkg-buildflags gzip readelf strip; do
    command -v "$tool" > /dev/null 2>&1 || die "$tool: not found (scripts/install-deps.sh installs it)"
done

outdir=${1:-.}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)

version=$(dpkg-parsechangelog -l "$deb_files/changelog" -SVersion)
upstream_version=${version%-*}
arch=$(dpkg --print-architecture)
deb=$outdir/hzplanes_${version}_$arch.deb
# The changelog's date for every time stamp, so that the same sources give
# the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$deb_files/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

# --- build and stage ----------------------------------------------------------

rm -rf "$build"
mkdir -p "$build"
# Debian's build flags (fortified functions, stack protector, read-only
# relocations); CMake takes CXXFLAGS and LDFLAGS from the environment when
# it configures a new build. The converters are linked against the shared
# FreeType of libfreetype6, and ttf2pfb against the shared HarfBuzz of
# libharfbuzz0b, so that their security updates reach them.
CXXFLAGS="$(cd "$top" && dpkg-buildflags --get CPPFLAGS) $(cd "$top" && dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
echo "$me: building in $build"
quietly "$build/configure.log" cmake -S "$top" -B "$build/cmake" \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DHZPLANES_BUILD_TESTS=OFF -DHZPLANES_STATIC_TOOLS=OFF
quietly "$build/build.log" cmake --build "$build/cmake" -j"$(nproc)"

# The staging tree is debian/hzplanes of a folder of its own, where
# dpkg-shlibdeps looks for a package's files (and its DEBIAN folder).
root=$build/package
stage=$root/debian/hzplanes
DESTDIR=$stage quietly "$build/install.log" cmake --install "$build/cmake" --strip

# Debian's documentation folder: the README under its plain name,
# compressed as the policy asks for a file of its size; the licence as the
# machine-readable copyright file instead of LICENSE; the package's
# changelog.
doc=$stage/usr/share/doc/hzplanes
[ -f "$doc/README-$upstream_version.md" ] ||
    die "cmake --install gave no README-$upstream_version.md: is packaging/deb/changelog's version ($version) the CMake project's?"
mv "$doc/README-$upstream_version.md" "$doc/README.md"
gzip -9n "$doc/README.md"
rm -f "$doc/LICENSE"
cp "$deb_files/copyright" "$doc/copyright"
gzip -9n < "$deb_files/changelog" > "$doc/changelog.Debian.gz"
gzip -9n "$stage"/usr/share/man/man1/*.1

for program in hzplanes hzplanes-install ttf2pfb type1afm; do
    [ -x "$stage/usr/bin/$program" ] || die "cmake --install gave no bin/$program"
    [ -f "$stage/usr/share/man/man1/$program.1.gz" ] || die "cmake --install gave no manual page $program.1"
done

# The converters as the copyright file and README.md describe them: each
# takes FreeType, and ttf2pfb HarfBuzz too, from the shared library, and
# carries the GCC runtime linked in, whose symbols would otherwise be
# resolved at each of a run's many starts. A static FreeType in type1afm
# would hide behind ttf2pfb's in the Depends line.
for program in ttf2pfb type1afm; do
    needed=$(readelf -d "$stage/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    shared=libfreetype.so.6
    [ "$program" = type1afm ] || shared="$shared libharfbuzz.so.0"
    for library in $shared; do
        echo "$needed" | grep -qxF "$library" ||
            die "$program is not linked against $library (needs: $(echo "$needed" | tr "\n" " "))"
    done
    for library in libstdc++.so.6 libgcc_s.so.1; do
        ! echo "$needed" | grep -qxF "$library" ||
            die "$program needs $library: the GCC runtime is not linked in"
    done
done

# --- control files --------------------------------------------------------------

# The programs that are ELF files: without the compiler's notes (as
# dh_strip leaves them), and their shared libraries, as dpkg-shlibdeps
# names them from the packages that hold them.
set --
for f in "$stage"/usr/bin/*; do
    if readelf -h "$f" > /dev/null 2>&1; then
        strip --remove-section=.comment --remove-section=.note "$f"
        set -- "$@" "-edebian/hzplanes/usr/bin/${f##*/}"
    fi
done
mkdir -p "$stage/DEBIAN"
printf 'Source: hzplanes\n\nPackage: hzplanes\nArchitecture: any\n' > "$root/debian/control"
shlibs=$(cd "$root" && dpkg-shlibdeps -O "$@") || die "dpkg-shlibdeps failed"
shlibs=${shlibs#shlibs:Depends=}
for package in libfreetype6 libharfbuzz0b; do
    case ", $shlibs," in
        *", $package "* | *", $package,"*) ;;
        *) die "dpkg-shlibdeps names no $package ($shlibs)" ;;
    esac
done

(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" \
    -e "s|@INSTALLED_SIZE@|$installed_size|" -e "s|@SHLIBS@|$shlibs|" \
    "$deb_files/control.in" > "$stage/DEBIAN/control"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# --- the package ----------------------------------------------------------------

quietly "$build/dpkg-deb.log" dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb"
echo "$me: $deb"
echo "$me: Depends: $shlibs, freetype2-demos, t1utils, texlive-binaries"
if command -v lintian > /dev/null 2>&1; then
    # lintian fails on errors; its warnings are named in README.md.
    lintian --tag-display-limit 0 "$deb" || die "lintian reports errors"
else
    echo "$me: lintian not installed: the package is not checked"
fi
