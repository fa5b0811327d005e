#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the built program into a scratch folder and checks it as a Linux desktop sees it: the
# executable, a valid desktop entry whose Exec and Icon name installed files, valid AppStream
# metainfo, the icon as a 128×128 PNG in the hicolor theme, and the demo recordings in the book's
# data folder.
#     check_installed_files.sh <build folder> [cmake]
set -euo pipefail
build=$1
cmake=${2:-cmake}
app_id=org.tivak.tivak

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$stage/usr" >/dev/null

for file in usr/bin/tivak \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/128x128/apps/$app_id.png" \
    usr/share/man/man1/tivak.1.gz \
    usr/share/doc/tivak/LICENSES.md; do
    [[ -f $stage/$file ]] || fail "$file is not installed"
done
[[ -x $stage/usr/bin/tivak ]] || fail "usr/bin/tivak is not executable"

desktop=$stage/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli rejects the installed tree"

# Software centres show a content rating; an empty OARS rating says there is nothing to warn of.
grep -q '<content_rating type="oars-1.1"' "$stage/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo has no OARS content rating"

# What the desktop entry promises has to be there.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Name) == "tîvak" ]] || fail "the desktop entry's name is '$(entry Name)'"
[[ ";$(entry Categories)" == *";Education;"* ]] || fail "the desktop entry is not in Education"
[[ -x $stage/usr/bin/$(entry Exec) ]] || fail "Exec=$(entry Exec) is not an installed program"
icon=$stage/usr/share/icons/hicolor/128x128/apps/$(entry Icon).png
[[ -f $icon ]] || fail "Icon=$(entry Icon) has no icon in the hicolor theme"
file --brief "$icon" | grep -q "PNG image data, 128 x 128, 8-bit/color RGBA" ||
    fail "the icon is not a 128×128 PNG with alpha: $(file --brief "$icon")"

# The manual page reads without a warning.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l "$stage/usr/share/man/man1/tivak.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "the manual page has faults: $warnings"

# The recorder, where this build has it: its own desktop entry, icon, manual page and the polkit
# actions that run its helper by the path it is installed at.
recorder_desktop=$stage/usr/share/applications/org.tivak.recorder.desktop
if [[ -f $build/recorder/app/tivak-recorder ]]; then
    for file in usr/bin/tivak-recorder usr/share/metainfo/org.tivak.recorder.metainfo.xml \
        usr/share/icons/hicolor/128x128/apps/org.tivak.recorder.png \
        usr/share/man/man1/tivak-recorder.1.gz usr/share/polkit-1/actions/org.tivak.recorder.policy; do
        [[ -f $stage/$file ]] || fail "$file is not installed"
    done
    desktop-file-validate "$recorder_desktop" || fail "desktop-file-validate rejects the recorder's entry"
    [[ $(sed -n 's/^Name=//p' "$recorder_desktop") == "tîvak recorder" ]] ||
        fail "the recorder's entry is named '$(sed -n 's/^Name=//p' "$recorder_desktop")'"
    [[ -x $stage/usr/bin/$(sed -n 's/^Exec=//p' "$recorder_desktop") ]] ||
        fail "the recorder's Exec is not an installed program"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l "$stage/usr/share/man/man1/tivak-recorder.1.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "the recorder's manual page has faults: $warnings"
fi

# The demo recordings: an intro and 33 clips, each a file that ffprobe reads as MPEG-4 with AAC
# sound, none of them empty.
recordings=$stage/usr/share/tivak
count=$(find "$recordings" -type f | wc -l)
[[ $count == 34 ]] || fail "$count demo recordings installed, not 34"
for clip in "$recordings"/*; do
    codec=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$clip")
    format=$(ffprobe -v error -show_entries format=format_name -of csv=p=0 "$clip")
    [[ $codec == aac && $format == *mp4* ]] || fail "$(basename "$clip") is $format with $codec sound"
done

if ((failures > 0)); then
    exit 1
fi
echo "installed files: all checks passed"
