#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the demo recordings of a build (cmake --install BUILD --component demo-recordings)
# into the data folder that the build's book looks in, /usr/local/share/tivak for build/default.
# Recordings of your own are never overwritten: when the folder holds any clip that is not the
# demo one, nothing is written. The last line printed says what happened.
#
# Usage: tools/install-demo-clips.sh [BUILD]   (default: build/default)
set -euo pipefail
build=${1:-build/default}
recordings=$build/tools/demo/recordings
if [[ ! -f $build/tools/demo/data-folder || ! -d $recordings ]]; then
    echo "install-demo-clips: $build has no demo recordings; build it first" >&2
    exit 1
fi
folder=$(<"$build/tools/demo/data-folder")

# The entry of a folder with this name, ignoring letter case as the book does; empty when none.
entry() {
    [[ -d $1 ]] && find "$1" -mindepth 1 -maxdepth 1 -iname "$2" -print -quit
}

# A clip in more than one of the book's folders plays twice at once: says where else clips are.
other_installations() {
    local drive_folder found part
    for drive_folder in "c/Program files (x86)/Tivak" "d/Tivak"; do
        found=/mnt
        IFS=/ read -ra parts <<<"$drive_folder"
        for part in "${parts[@]}"; do
            found=$(entry "$found" "$part") || true
            [[ -n $found ]] || break
        done
        if [[ -n $found && -n $(find "$found" -maxdepth 1 -iname '*.m4a' -print -quit) ]]; then
            echo "; $found holds recordings too, and a clip in two folders plays twice at once:" \
                "keep one set (./run.sh once put its clips there)"
        fi
    done
}

same=0
own=()
count=0
for clip in "$recordings"/*; do
    count=$((count + 1))
    installed=$(entry "$folder" "$(basename "$clip")") || true
    if [[ -z $installed ]]; then
        continue
    elif cmp -s "$installed" "$clip"; then
        same=$((same + 1))
    else
        own+=("$installed")
    fi
done
also=$(other_installations)

if ((${#own[@]} > 0)); then
    echo "left alone: $folder holds recordings of its own$also"
elif ((same == count)); then
    echo "already in $folder$also"
elif [[ -w $folder ]] || { [[ ! -e $folder ]] && mkdir -p "$folder" 2>/dev/null; }; then
    cmake --install "$build" --component demo-recordings
    echo "installed in $folder$also"
else
    echo "not installed: only root can write to $folder" \
        "(sudo cmake --install $build --component demo-recordings)$also"
fi
