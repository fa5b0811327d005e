#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the book for Windows on Debian 12, in one go: installs what it needs, builds the Windows
# Qt and then FFmpeg and libebur128 once (tools/windows/build-qt.sh and build-media-libs.sh,
# cached outside the clone), cross-builds Tivak.exe with MinGW-w64 and makes the installer with
# NSIS:
#   build/windows/Tivak.exe                 the program, needing no DLL but Windows' own
#   build/windows/tivak-VERSION-setup.exe   the installer, with the demo recordings
#   build/windows/tivak-*-probe.exe         the tests' probes of the player and of FFmpeg
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/ensure-packages.sh
build=build/windows

# The windows preset finds them by these names.
TIVAK_WINDOWS_QT=$(tools/windows/build-qt.sh)
TIVAK_WINDOWS_MEDIA=$(tools/windows/build-media-libs.sh)
export TIVAK_WINDOWS_QT TIVAK_WINDOWS_MEDIA
echo "== Windows build, against the Qt in $TIVAK_WINDOWS_QT and the FFmpeg in $TIVAK_WINDOWS_MEDIA"
cmake --preset windows >/dev/null
cmake --build --preset windows --target tivak tivak-mf-probe tivak-media-probe
exe=$build/Tivak.exe
# Windows' own DLLs only: a run time, Qt or FFmpeg DLL left to be found at run time would stop
# the program.
for program in "$exe" "$build/tivak-mf-probe.exe" "$build/tivak-media-probe.exe"; do
    foreign=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' |
        grep -i -E '^(lib|qt|av|sw|postproc|ebur128)|gcc|stdc|pthread' || true)
    if [[ -n $foreign ]]; then
        echo "$program needs DLLs that Windows does not have: $foreign" >&2
        exit 1
    fi
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# The demo recordings, the same as the Linux book's, and the clip list they are made from.
cmake --preset default >/dev/null
cmake --build --preset default --target tivak_demo_recordings >/dev/null
clips=build/default/tools/demo/recordings

installer=$build/installer
rm -rf "$installer"
mkdir -p "$installer/licences"
{
    echo '!macro InstallClips'
    build/default/tools/sound/tivak-clip-list | cut -f1 |
        while read -r clip; do echo "    File \"$PWD/$clips/$clip\""; done
    echo '!macroend'
    echo '!macro RemoveClips'
    build/default/tools/sound/tivak-clip-list | cut -f1 |
        while read -r clip; do echo "    Delete \"\$INSTDIR\\$clip\""; done
    echo '!macroend'
} >"$installer/clips.nsh"

# The licence texts, with Windows line ends, and which Qt, FFmpeg and libebur128 sources went
# into the programs.
source_version() { sed -n "s/^Debian source package $2, version //p" "$1/SOURCE"; }
upstream_version() {
    local version=${1#*:}
    echo "${version%-*}"
}
qt_source=$(source_version "$TIVAK_WINDOWS_QT" qt6-base)
ffmpeg_source=$(source_version "$TIVAK_WINDOWS_MEDIA" ffmpeg)
ebur128_source=$(source_version "$TIVAK_WINDOWS_MEDIA" libebur128)
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
sed -e "s/@VERSION@/$version/g" -e "s/@QT_SOURCE_VERSION@/$qt_source/g" \
    -e "s/@FFMPEG_SOURCE_VERSION@/$ffmpeg_source/g" -e "s/@FFMPEG_VERSION@/$(upstream_version "$ffmpeg_source")/g" \
    -e "s/@EBUR128_SOURCE_VERSION@/$ebur128_source/g" -e "s/@EBUR128_VERSION@/$(upstream_version "$ebur128_source")/g" \
    packaging/windows/Licences.txt.in >"$installer/licences/notice.txt"
crlf "$installer/licences/notice.txt" "$installer/licences/Licences.txt"
crlf LICENSES/GPL-3.0-or-later.txt "$installer/licences/GPL-3.0.txt"
crlf /usr/share/common-licenses/LGPL-3 "$installer/licences/LGPL-3.0.txt"
crlf /usr/share/common-licenses/LGPL-2.1 "$installer/licences/LGPL-2.1.txt"
crlf assets/LICENSES.md "$installer/licences/Pictures.txt"

setup=$build/tivak-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DEXE=$PWD/$exe" "-DCLIPS=$PWD/$installer/clips.nsh" \
    "-DLICENCES=$PWD/$installer/licences" "-DICON=$PWD/assets/application.ico" \
    "-DOUTFILE=$PWD/$setup" packaging/windows/tivak.nsi
echo "Built $exe ($(stat -c %s "$exe") bytes) and $setup ($(stat -c %s "$setup") bytes)"
