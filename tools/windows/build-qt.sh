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
# Qt compiles, the share of build steps done is said about every 30 s, on the file descriptor
# TIVAK_PROGRESS_FD when one is given (./test.sh gives its stage line) and always on stderr.
set -euo pipefail
prepare_only=false
[[ ${1:-} == --prepare-only ]] && prepare_only=true
cache=${TIVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivak}
toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/mingw-w64-x86_64.cmake
target=x86_64-w64-mingw32

say() { echo "build-qt: $*" >&2; }
fail() {
    say "$1"
    exit 1
}
# A command that fails outside the steps below still says where the script stopped.
trap 'say "stopped: \"$BASH_COMMAND\" failed (status $?) at line $LINENO of ${BASH_SOURCE[0]}"' ERR

# Where the share done is shown: the caller's stage line when it gave one, and stderr.
progress() {
    say "$1"
    if [[ -n ${TIVAK_PROGRESS_FD:-} ]]; then
        { printf ' %s' "$1" >&"$TIVAK_PROGRESS_FD"; } 2>/dev/null || true
    fi
}

# Runs one step with its output in LOG; on failure names the step, shows the end of its log and
# says where the whole of it is.
step() {
    local name=$1 log=$2
    shift 2
    say "$name (log: $log)"
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        fail "$name failed; its log is $log"
    fi
}

# The share of the build's steps done, read from ninja's "[done/total]" lines every 30 s while
# the build whose process is PID runs.
report_build_progress() {
    local pid=$1 log=$2 last sleeper=
    trap '[[ -n $sleeper ]] && kill "$sleeper" 2>/dev/null; exit 0' TERM
    while kill -0 "$pid" 2>/dev/null; do
        sleep 30 &
        sleeper=$!
        wait "$sleeper" || true
        last=$(grep -a -o -E '^\[[0-9]+/[0-9]+\]' "$log" 2>/dev/null | tail -n 1 | tr -d '[]' || true)
        if [[ $last =~ ^([0-9]+)/([0-9]+)$ ]] && ((BASH_REMATCH[2] > 0)); then
            progress "$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))%"
        fi
    done
}

compile_qt() {
    local log=$1 status=0
    cmake --build . --parallel "$(nproc)" >"$log" 2>&1 &
    local build=$!
    report_build_progress "$build" "$log" >/dev/null &
    local reporter=$!
    wait "$build" || status=$?
    kill "$reporter" 2>/dev/null || true
    wait "$reporter" 2>/dev/null || true
    return "$status"
}

# The source must be the host Qt's version: the host tools generate code for the target Qt.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
[[ -n $version ]] || fail "qt6-base-dev is not installed (tools/ensure-packages.sh installs it)"
command -v "$target-g++-posix" >/dev/null ||
    fail "$target-g++-posix is missing (tools/ensure-packages.sh installs it)"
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
# compiler. The script's other lines (logging, progress) do not ask for a new build, and neither
# does the folder of the clone: the toolchain counts by its text, not by its path, so that every
# clone on the machine shares one build instead of each replacing the others'.
key=$( {
    printf '%s\n' "${configure_options[@]/#-DCMAKE_TOOLCHAIN_FILE=*/-DCMAKE_TOOLCHAIN_FILE}"
    cat "$toolchain"
    echo "$version"
    echo "$compiler"
} | sha256sum | cut -c1-16)
prefix=$cache/qt-windows-$key
if [[ -f $prefix/.complete ]] && ! $prepare_only; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache" || fail "the cache folder $cache cannot be made"
# One build at a time: a second caller waits for the first and then reuses its result.
exec 9>"$cache/qt-windows.lock"
if ! flock -n 9; then
    say "another build of the Windows Qt is under way; waiting for it"
    flock 9
fi
if [[ -f $prefix/.complete ]] && ! $prepare_only; then
    echo "$prefix"
    exit 0
fi

# The source and the build tree are kept until Qt is installed, so that a build that was stopped
# (or whose options changed) goes on from where it was rather than from the start. The source
# counts only once its version is written, which is the last thing its step does.
work=$cache/qt-windows-work
mkdir -p "$work"
source_folder() {
    local found
    for found in "$work"/qt6-base-*/; do
        if [[ -d $found ]]; then
            echo "${found%/}"
            return 0
        fi
    done
    return 0
}
source=$(source_folder)
if [[ -z $source || $(cat "$work/version" 2>/dev/null || true) != "$version" ]]; then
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
    step "reading Debian's source lists" "$work/apt-update.log" apt-get "${apt_private[@]}" update
    step "fetching and unpacking Debian's qt6-base $version source" "$work/apt-source.log" \
        bash -c 'cd "$1" && shift && apt-get "$@"' _ "$work" "${apt_private[@]}" source "qt6-base=$version"
    source=$(source_folder)
    [[ -n $source ]] || fail "no qt6-base source folder was unpacked into $work; see $work/apt-source.log"
    echo "$version" >"$work/version"
fi

mkdir -p "$work/build"
cd "$work/build"
step "configuring Qt for Windows (static, Core/Gui/Widgets) into $prefix" "$work/configure.log" \
    "$source/configure" -prefix "$prefix" "${configure_options[@]}"
if $prepare_only; then
    say "prepared: source and configuration are ready in $work"
    exit 0
fi

say "compiling Qt, about 1800 CPU-seconds (log: $work/build.log)"
if ! compile_qt "$work/build.log"; then
    tail -n 40 "$work/build.log" >&2
    fail "compiling Qt failed; its log is $work/build.log"
fi
rm -rf "$prefix"
step "installing Qt into $prefix" "$work/install.log" cmake --install .

# What the licence of a static Qt asks to go with the program: which source it was built from.
echo "Debian source package qt6-base, version $version" >"$prefix/SOURCE"
touch "$prefix/.complete"
cd /
rm -rf "$work"
# Older builds, made from an earlier version of this script or source, are no longer wanted.
find "$cache" -mindepth 1 -maxdepth 1 -name 'qt-windows-*' ! -name "qt-windows-$key" \
    ! -name 'qt-windows.lock' -exec rm -rf {} +
echo "$prefix"
