#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the book for Windows on Debian 12, in one go: installs what it needs, builds the Windows
# Qt once (tools/windows/build-qt.sh, cached outside the clone), cross-builds Tivak.exe with
# MinGW-w64 and makes the installer with NSIS:
#   build/windows/Tivak.exe                 the program, needing no DLL but Windows' own
#   build/windows/tivak-VERSION-setup.exe   the installer, with the demo recordings
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/ensure-packages.sh
build=build/windows

TIVAK_WINDOWS_QT=$(tools/windows/build-qt.sh)
export TIVAK_WINDOWS_QT
echo "== Windows build, against the Qt in $TIVAK_WINDOWS_QT"
cmake --preset windows >/dev/null
cmake --build --preset windows --target tivak tivak-mf-probe
# The recorder, where the Windows build has the media libraries its audio core needs.
if cmake --build --preset windows --target help | grep -q '^tivak-recorder:'; then
    cmake --build --preset windows --target tivak-recorder
fi
exe=$build/Tivak.exe
# Windows' own DLLs only: a run time or Qt DLL left to be found at run time would stop a program.
for program in "$exe" "$build/TivakRecorder.exe"; do
    [[ -f $program ]] || continue
    foreign=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' |
        grep -i -E '^(lib|qt)|gcc|stdc|pthread' || true)
    if [[ -n $foreign ]]; then
        echo "$(basename "$program") needs DLLs that Windows does not have: $foreign" >&2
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
# Each clip through the installer's own macros, which write a demo clip only where its name is free
# and take away only what they wrote.
{
    echo '!macro InstallClips'
    build/default/tools/sound/tivak-clip-list | cut -f1 |
        while read -r clip; do echo "    !insertmacro DemoClip \"$clip\" \"$PWD/$clips/$clip\""; done
    echo '!macroend'
    echo '!macro RemoveClips'
    build/default/tools/sound/tivak-clip-list | cut -f1 |
        while read -r clip; do echo "    !insertmacro RemoveDemoClip \"$clip\""; done
    echo '!macroend'
} >"$installer/clips.nsh"

# The recorder goes in beside the book once it is built for Windows.
recorder_define=()
if [[ -f $build/TivakRecorder.exe ]]; then
    recorder_define=("-DRECORDER_EXE=$PWD/$build/TivakRecorder.exe")
fi

# The licence texts, with Windows line ends, and which Qt source went into Tivak.exe.
qt_source=$(sed -n 's/.*version //p' "$TIVAK_WINDOWS_QT/SOURCE")
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
sed -e "s/@VERSION@/$version/g" -e "s/@QT_SOURCE_VERSION@/$qt_source/g" \
    packaging/windows/Licences.txt.in >"$installer/licences/notice.txt"
crlf "$installer/licences/notice.txt" "$installer/licences/Licences.txt"
crlf LICENSES/GPL-3.0-or-later.txt "$installer/licences/GPL-3.0.txt"
crlf /usr/share/common-licenses/LGPL-3 "$installer/licences/LGPL-3.0.txt"
crlf assets/LICENSES.md "$installer/licences/Pictures.txt"

setup=$build/tivak-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DEXE=$PWD/$exe" "-DCLIPS=$PWD/$installer/clips.nsh" \
    "-DLICENCES=$PWD/$installer/licences" "-DICON=$PWD/assets/application.ico" \
    "${recorder_define[@]}" "-DOUTFILE=$PWD/$setup" packaging/windows/tivak.nsi
echo "Built $exe ($(stat -c %s "$exe") bytes) and $setup ($(stat -c %s "$setup") bytes)"
