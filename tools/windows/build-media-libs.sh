#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libraries with which the Windows programs read, measure and write sound, as static
# libraries cross-compiled with MinGW-w64, from Debian's own source packages of the versions this
# machine has installed: FFmpeg's libavformat, libavcodec, libavfilter, libswresample and
# libavutil from ffmpeg, and libebur128 from libebur128. FFmpeg is configured under the LGPL with
# only the components listed in recorder/audio/ffmpeg-components.txt, no programs, no network and
# no outside library.
#
# Usage: tools/windows/build-media-libs.sh [--prepare-only]
# Prints the folder they are installed in, whose lib/pkgconfig holds their pkg-config files. The
# build is kept in a cache outside the clone, ${TIVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivak}/,
# under a name made from the configure options (the component list among them), the toolchain
# file, the source versions, the compiler and the assembler: it is reused while these are
# unchanged and built anew when one of them changes.
#
# --prepare-only takes every step up to the compiler's (sources, unpacking, configuring) and stops
# there, printing nothing. Steps log into the cache, and while FFmpeg compiles, the share done is
# said about every 30 s ("FFmpeg 40%"), as tools/windows/cached-build.sh tells.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/windows/cached-build.sh
source "$here/cached-build.sh"
cached_build media-windows "$@"
components=$here/../../recorder/audio/ffmpeg-components.txt

installed_source_version() {
    local version
    version=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)
    [[ -n $version ]] || fail "$1 is not installed (tools/ensure-packages.sh installs it)"
    echo "$version"
}
# The machine's own versions: the tests compare the Windows libraries with the machine's ffmpeg.
ffmpeg_version=$(installed_source_version ffmpeg)
ebur128_version=$(installed_source_version libebur128-dev)
command -v nasm >/dev/null || fail "nasm is missing (tools/ensure-packages.sh installs it)"

# FFmpeg's component options, from the list: "kind name" a line, # starts a comment.
component_options=()
while read -r kind name rest || [[ -n $kind ]]; do
    [[ -z $kind ]] && continue
    case $kind in
    demuxer | decoder | parser | bsf | encoder | muxer | filter | protocol) ;;
    *) fail "$components: \"$kind $name\" is not of a known kind" ;;
    esac
    [[ -n $name && -z $rest ]] || fail "$components: \"$kind $name $rest\" is not \"kind name\""
    # The filters between a program and a filter graph are always built, and have no option.
    [[ $kind == filter && $name =~ ^a?buffer(sink)?$ ]] && continue
    component_options+=("--enable-$kind=$name")
done < <(sed 's/#.*//' "$components")
((${#component_options[@]} > 0)) || fail "$components lists no component"

# Threads are Windows' own: FFmpeg makes its one-time tables and guards its codecs' opening with
# them, which programs that open codecs on more than one thread need.
ffmpeg_options=(--enable-cross-compile --target-os=mingw32 --arch=x86_64
    --cross-prefix="$target-" --cc="$target-gcc-posix" --cxx="$target-g++-posix"
    --disable-everything --disable-programs --disable-doc --disable-network --disable-autodetect
    --disable-avdevice --disable-swscale --disable-postproc --enable-w32threads
    --enable-static --disable-shared --disable-debug
    "${component_options[@]}")
ebur128_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DENABLE_INTERNAL_QUEUE_H=ON)
# What makes one build differ from another: the options, the toolchain, the sources and the tools
# that compile them. The script's other lines (logging, progress) do not ask for a new build.
cached_build_reuse "$( {
    printf '%s\n' "${ffmpeg_options[@]}" "${ebur128_options[@]}"
    cat "$toolchain"
    echo "ffmpeg $ffmpeg_version libebur128 $ebur128_version"
    "$target-gcc-posix" --version | head -n 1
    nasm --version
} | cached_build_key)"
# libebur128's Debian revision changes no code (its changelog: a new upstream release and the
# packaging's standards version), so its upstream tarball will do where its packaging cannot be had.
upstream_will_do=(libebur128)
debian_sources "ffmpeg=$ffmpeg_version" "libebur128=$ebur128_version"
ffmpeg_source=$(source_folder ffmpeg)
ebur128_source=$(source_folder libebur128)

mkdir -p "$work/build-ffmpeg" "$work/build-ebur128"
cd "$work/build-ffmpeg"
step "configuring FFmpeg for Windows (static, LGPL, ${#component_options[@]} components) into $prefix" \
    "$work/configure-ffmpeg.log" "$ffmpeg_source/configure" --prefix="$prefix" "${ffmpeg_options[@]}"
# FFmpeg's configure only warns of a component that it does not have.
if grep -a 'did not match anything' "$work/configure-ffmpeg.log" >&2; then
    fail "FFmpeg has no component of that name; see $components"
fi
step "configuring libebur128 for Windows (static) into $prefix" "$work/configure-ebur128.log" \
    cmake -S "$ebur128_source" -B "$work/build-ebur128" -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$toolchain" \
    "-DCMAKE_INSTALL_PREFIX=$prefix" "${ebur128_options[@]}"
if $prepare_only; then
    say "prepared: sources and configurations are ready in $work"
    exit 0
fi

# The share of FFmpeg's objects made: make prints one line per object ("CC\tlibavcodec/aacenc.o"),
# and a dry run counts them beforehand.
objects_total=$(make -n | grep -c -E '^printf "(CC|CXX|AS|X86ASM)' || true)
make_share() {
    local made
    made=$(grep -a -c -E '^(CC|CXX|AS|X86ASM)'$'\t' "$1" || true)
    ((objects_total > 0)) && echo "$((made * 100 / objects_total))"
}
say "compiling FFmpeg, $objects_total objects (log: $work/build-ffmpeg.log)"
compile FFmpeg "$work/build-ffmpeg.log" make_share make -j "$(nproc)"
say "compiling libebur128 (log: $work/build-ebur128.log)"
compile libebur128 "$work/build-ebur128.log" ninja_share cmake --build "$work/build-ebur128"
rm -rf "$prefix"
step "installing FFmpeg into $prefix" "$work/install-ffmpeg.log" make install
step "installing libebur128 into $prefix" "$work/install-ebur128.log" cmake --install "$work/build-ebur128"

# What the licences ask to go with the programs: which sources were built.
{
    echo "Debian source package ffmpeg, version $ffmpeg_version"
    echo "Debian source package libebur128, version $ebur128_version"
} >"$prefix/SOURCE"
cached_build_done
