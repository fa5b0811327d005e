#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Qt that Tivak.exe is linked with: qtbase from Debian's own qt6-base source package,
# the same version as the host Qt whose tools (moc, rcc, uic) it reuses, cross-compiled with
# MinGW-w64 as static libraries (Core, Gui, Widgets; no OpenGL, no D-Bus).
#
# Usage: tools/windows/build-qt.sh [--prepare-only]
# Prints the folder Qt is installed in. The build is kept in a cache outside the clone,
# ${TIVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivak}/, under a name made from its configure
# options, the toolchain file, the source version and the compiler: it is reused while these are
# unchanged and built anew when one of them changes. A build takes about 1800 CPU-seconds.
#
# --prepare-only takes every step up to the compiler's (source, unpacking, configuring) and stops
# there, printing nothing: run against an empty cache, it proves the first build's path in a few
# minutes instead of half an hour.
#
# Every step logs into the cache; a step that fails says which it was and where its log is. While
# Qt compiles, the share of build steps done is said about every 30 s ("Qt 40%"), on the file
# descriptor TIVAK_PROGRESS_FD when one is given (./test.sh gives its stage line) and always on
# stderr.
set -euo pipefail
# shellcheck source=tools/windows/cached-build.sh
source "$(dirname "${BASH_SOURCE[0]}")/cached-build.sh"
cached_build qt-windows "$@"

# The source must be the host Qt's version: the host tools generate code for the target Qt.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
[[ -n $version ]] || fail "qt6-base-dev is not installed (tools/ensure-packages.sh installs it)"
compiler=$("$target-g++-posix" --version | head -n 1)

# Tablet input is left out: Debian's source has no Wintab headers, and the book takes no pen input.
configure_options=(-release -static -static-runtime
    -xplatform win32-g++ -device-option "CROSS_COMPILE=$target-" -qt-host-path /usr
    -nomake examples -nomake tests -no-opengl -no-dbus -no-vulkan -no-icu -no-openssl
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -no-freetype
    -no-feature-sql -no-feature-network -no-feature-testlib -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
    -- "-DCMAKE_TOOLCHAIN_FILE=$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
# What makes one Windows Qt differ from another: its options, the toolchain, the source and the
# compiler. The script's other lines (logging, progress) do not ask for a new build, nor does the
# folder of the clone (the toolchain file is named by its place, counted by its content), so that
# every clone of the machine shares one build.
cached_build_reuse "$( { printf '%s\n' "${configure_options[@]//"$toolchain"/toolchain}"
    cat "$toolchain"; echo "$version"; echo "$compiler"; } | cached_build_key)"
debian_sources "qt6-base=$version"
source=$(source_folder qt6-base)

mkdir -p "$work/build"
cd "$work/build"
step "configuring Qt for Windows (static, Core/Gui/Widgets) into $prefix" "$work/configure.log" \
    "$source/configure" -prefix "$prefix" "${configure_options[@]}"
if $prepare_only; then
    say "prepared: source and configuration are ready in $work"
    exit 0
fi

say "compiling Qt, about 1800 CPU-seconds (log: $work/build.log)"
compile Qt "$work/build.log" ninja_share cmake --build . --parallel "$(nproc)"
rm -rf "$prefix"
step "installing Qt into $prefix" "$work/install.log" cmake --install .

# What the licence of a static Qt asks to go with the program: which source it was built from.
echo "Debian source package qt6-base, version $version" >"$prefix/SOURCE"
cached_build_done
