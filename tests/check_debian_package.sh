#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks the three Debian packages made by cpack (the book, its demo recordings and the recorder):
# what each holds, what it asks apt to install with it, that apt can resolve that on Debian 12,
# and that lintian finds no fault in them.
#     check_debian_package.sh <folder of the packages> <tivak-clip-list>
set -euo pipefail
folder=$(realpath "$1")
lister=$2
app_id=org.tivak.tivak
arch=$(dpkg --print-architecture)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

book=$folder/tivak_1.0.0_$arch.deb
demo=$folder/tivak-demo-recordings_1.0.0_all.deb
recorder=$folder/tivak-recorder_1.0.0_$arch.deb
for deb in "$book" "$demo" "$recorder"; do
    [[ -f $deb ]] || { echo "FAIL: there is no $deb" >&2; exit 1; }
done
others=$(find "$folder" -maxdepth 1 -name '*.deb' ! -path "$book" ! -path "$demo" ! -path "$recorder")
[[ -z $others ]] || fail "packages of no use: $others"

# Every file of a package (not the folders), one a line, as "mode path".
files_of() {
    dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $1, $6 }' | sort
}
expect_files() {
    local deb=$1 expected=$2
    if ! diff <(sort <<<"$expected") <(files_of "$deb") >"$scratch/diff"; then
        fail "$(basename "$deb") does not hold exactly its own files (< missing, > unexpected):
$(grep '^[<>]' "$scratch/diff")"
    fi
}
expect_files "$book" "-rwxr-xr-x /usr/bin/tivak
-rw-r--r-- /usr/share/applications/$app_id.desktop
-rw-r--r-- /usr/share/metainfo/$app_id.metainfo.xml
-rw-r--r-- /usr/share/icons/hicolor/128x128/apps/$app_id.png
-rw-r--r-- /usr/share/man/man1/tivak.1.gz
-rw-r--r-- /usr/share/doc/tivak/copyright
-rw-r--r-- /usr/share/doc/tivak/changelog.gz
-rw-r--r-- /usr/share/doc/tivak/LICENSES.md"
# The demo recordings: exactly the clips of the book's catalogue, in the book's data folder.
clips=$("$lister" | cut -f1 | sed 's|^|-rw-r--r-- /usr/share/tivak/|')
[[ $(wc -l <<<"$clips") == 34 ]] || fail "the catalogue lists $(wc -l <<<"$clips") clips, not 34"
expect_files "$demo" "$clips
-rw-r--r-- /usr/share/doc/tivak-demo-recordings/copyright
-rw-r--r-- /usr/share/doc/tivak-demo-recordings/changelog.gz"

recorder_id=org.tivak.recorder
expect_files "$recorder" "-rwxr-xr-x /usr/bin/tivak-recorder
-rw-r--r-- /usr/share/applications/$recorder_id.desktop
-rw-r--r-- /usr/share/metainfo/$recorder_id.metainfo.xml
-rw-r--r-- /usr/share/icons/hicolor/128x128/apps/$recorder_id.png
-rw-r--r-- /usr/share/man/man1/tivak-recorder.1.gz
-rw-r--r-- /usr/share/polkit-1/actions/$recorder_id.policy
-rw-r--r-- /usr/share/doc/tivak-recorder/copyright
-rw-r--r-- /usr/share/doc/tivak-recorder/changelog.gz"

field() { dpkg-deb --field "$1" "$2"; }
names() { field "$1" "$2" | tr -d ' ' | tr ',|' '\n' | sed 's/(.*//' | grep -v '^$' || true; }
for expected in "$book Package tivak" "$book Version 1.0.0" "$book Architecture $arch" \
    "$demo Package tivak-demo-recordings" "$demo Version 1.0.0" "$demo Architecture all" \
    "$recorder Package tivak-recorder" "$recorder Version 1.0.0" "$recorder Architecture $arch"; do
    read -r deb name value <<<"$expected"
    [[ $(field "$deb" "$name") == "$value" ]] ||
        fail "$(basename "$deb"): $name is '$(field "$deb" "$name")', not '$value'"
done

# Each package the book needs, whether linked (found by dpkg-shlibdeps) or loaded at run time
# (platform plugin, GStreamer elements), must be a dependency of its own; the demo recordings
# come with it unless the user says otherwise, and need nothing themselves.
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libgstreamer1.0-0 \
    libglib2.0-0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
    gstreamer1.0-libav gstreamer1.0-pulseaudio; do
    grep -qxF "$needed" <(names "$book" Depends) || fail "Depends lacks $needed: $(field "$book" Depends)"
done
grep -qxF tivak-demo-recordings <(names "$book" Recommends) ||
    fail "tivak does not recommend tivak-demo-recordings: $(field "$book" Recommends)"
[[ -z $(field "$demo" Depends) ]] || fail "tivak-demo-recordings depends on $(field "$demo" Depends)"

# The recorder: Qt Core, FFmpeg and libebur128 (linked), and pkexec with polkit's daemon, which ask
# for an administrator's rights for its helper.
for needed in libc6 libstdc++6 libqt6core6 libavformat59 libavcodec59 libavutil57 libebur128-1 \
    pkexec polkitd; do
    grep -qxF "$needed" <(names "$recorder" Depends) ||
        fail "tivak-recorder's Depends lacks $needed: $(field "$recorder" Depends)"
done

# pkexec runs the helper by the path its polkit actions name, which is where the package puts it.
dpkg-deb --extract "$recorder" "$scratch/recorder"
policy=$scratch/recorder/usr/share/polkit-1/actions/$recorder_id.policy
for action in install-set remove-set; do
    grep -qF "<action id=\"$recorder_id.$action\">" "$policy" || fail "no polkit action $action"
    grep -qF -- "<annotate key=\"org.freedesktop.policykit.exec.argv1\">--$action</annotate>" "$policy" ||
        fail "the polkit action $action runs no --$action"
done
[[ $(grep -c '<annotate key="org.freedesktop.policykit.exec.path">/usr/bin/tivak-recorder</annotate>' "$policy") == 2 ]] ||
    fail "the polkit actions do not run /usr/bin/tivak-recorder"
if command -v xmllint >/dev/null; then
    xmllint --noout "$policy" || fail "the polkit actions are not well-formed XML"
fi

# The packaged book looks for its recordings where the demo package puts them, and carries no
# debug information.
dpkg-deb --extract "$book" "$scratch/root"
program=$scratch/root/usr/bin/tivak
if ! grep -qaF /usr/share/tivak "$program" || grep -qaF /usr/local/ "$program"; then
    fail "the packaged book does not look in /usr/share/tivak"
fi
file --brief "$scratch/root/usr/bin/tivak" | grep -q ", stripped" ||
    fail "usr/bin/tivak is not stripped"

# apt can resolve every declared dependency. With package lists at hand, as on a fresh Debian 12
# machine where nothing beyond the base system is installed (an empty package status is stricter
# still); without them, against what this machine has installed.
apt_options=(--simulate --no-install-recommends)
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
    : >"$scratch/empty-status"
    apt_options+=(-o "Dir::State::status=$scratch/empty-status")
fi
if ! apt-get install "${apt_options[@]}" "$book" "$demo" "$recorder" >"$scratch/apt.log" 2>&1; then
    cat "$scratch/apt.log" >&2
    fail "apt-get cannot resolve the packages' dependencies"
fi

# Debian's own checks: no error and no warning (pedantic and informational notes are shown).
if command -v lintian >/dev/null; then
    lintian_status=0
    lintian --display-info --pedantic --fail-on error,warning "$book" "$demo" "$recorder" >"$scratch/lintian" 2>&1 ||
        lintian_status=$?
    grep -v '^running with root privileges' "$scratch/lintian" || true
    ((lintian_status == 0)) || fail "lintian finds faults"
else
    fail "lintian is not installed"
fi

if ((failures > 0)); then
    exit 1
fi
echo "Debian packages: all checks passed ($(field "$book" Depends))"
