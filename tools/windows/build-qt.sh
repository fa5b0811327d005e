#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Qt that Tivak.exe is linked with: qtbase from Debian's own qt6-base source package,
# the same version as the host Qt whose tools (moc, rcc, uic) it reuses, cross-compiled with
# MinGW-w64 as static libraries (Core, Gui, Widgets; no OpenGL, no D-Bus).
#
# Usage: tools/windows/build-qt.sh
# Prints the folder Qt is installed in. The build is kept in a cache outside the clone,
# ${TIVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivak}/, under a name made from this script, the
# toolchain file, the source version and the compiler: it is reused while these are unchanged and
# built anew when one of them changes. A build takes about 1800 CPU-seconds.
set -euo pipefail
cache=${TIVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivak}
toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/mingw-w64-x86_64.cmake
target=x86_64-w64-mingw32

say() { echo "build-qt: $*" >&2; }

# The source must be the host Qt's version: the host tools generate code for the target Qt.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
if [[ -z $version ]]; then
    say "qt6-base-dev is not installed (tools/ensure-packages.sh installs it)"
    exit 1
fi
compiler=$("$target-g++-posix" --version | head -n 1)
key=$( { cat "${BASH_SOURCE[0]}" "$toolchain"; echo "$version"; echo "$compiler"; } | sha256sum | cut -c1-16)
prefix=$cache/qt-windows-$key
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
# One build at a time: a second caller waits for the first and then reuses its result.
exec 9>"$cache/qt-windows.lock"
if ! flock -n 9; then
    say "another build of the Windows Qt is under way; waiting for it"
    flock 9
fi
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

# The source and the build tree are kept until Qt is installed, so that a build that was stopped
# (or whose options changed) goes on from where it was rather than from the start.
work=$cache/qt-windows-work
rm -rf "$prefix"
source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' 2>/dev/null | head -n 1)
if [[ -z $source || $(cat "$work/version" 2>/dev/null) != "$version" ]]; then
    rm -rf "$work"
    mkdir -p "$work/sources.list.d" "$work/lists/partial"

    # Debian's sources of this machine, as deb-src entries, in a private apt state: the machine's
    # own apt configuration is left alone, and no mirror is named here.
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] && sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$work/sources.list.d/$(basename "$file")"
    done
    if [[ -f /etc/apt/sources.list ]]; then
        sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/sources.list.d/machine.list"
    fi
    apt_private=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/sources.list.d"
        -o "Dir::State::Lists=$work/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
        -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
    say "fetching Debian's qt6-base $version source"
    apt-get -qq "${apt_private[@]}" update
    (cd "$work" && apt-get -qq "${apt_private[@]}" source "qt6-base=$version" >/dev/null 2>&1)
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    if [[ -z $source ]]; then
        say "the qt6-base source could not be unpacked"
        exit 1
    fi
    echo "$version" >"$work/version"
fi

# Tablet input is left out: Debian's source has no Wintab headers, and the book takes no pen input.
say "configuring for Windows (static, Core/Gui/Widgets) into $prefix"
mkdir -p "$work/build"
cd "$work/build"
"$source/configure" -prefix "$prefix" -release -static -static-runtime \
    -xplatform win32-g++ -device-option CROSS_COMPILE=$target- -qt-host-path /usr \
    -nomake examples -nomake tests -no-opengl -no-dbus -no-vulkan -no-icu -no-openssl \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -no-freetype \
    -no-feature-sql -no-feature-network -no-feature-testlib -no-feature-printsupport \
    -no-feature-concurrent -no-feature-xml -no-feature-tabletevent \
    -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }

say "building (about 1800 CPU-seconds; log: $work/build.log)"
cmake --build . --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install . >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }

# What the licence of a static Qt asks to go with the program: which source it was built from.
echo "Debian source package qt6-base, version $version" >"$prefix/SOURCE"
touch "$prefix/.complete"
cd /
rm -rf "$work"
# Older builds, made from an earlier version of this script or source, are no longer wanted.
find "$cache" -mindepth 1 -maxdepth 1 -name 'qt-windows-*' ! -name "qt-windows-$key" \
    ! -name 'qt-windows.lock' -exec rm -rf {} +
echo "$prefix"
