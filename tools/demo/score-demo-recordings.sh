#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# How well the animal names in a folder of recordings can be understood, as a figure: a speech
# recogniser (PocketSphinx with its US English model) listens to every clip twice, once choosing
# among the book's animal names and once free, with its whole vocabulary. Also prints the spread
# of the clips' loudness. A measurement, not a test: it never fails on the figures.
#
# Usage: tools/demo/score-demo-recordings.sh [FOLDER [TIVAK-CLIP-LIST]]
#   FOLDER defaults to the demo recordings of build/default; TIVAK-CLIP-LIST to its tivak-clip-list.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath -m "$here/../../build/default")
folder=${1:-$build/tools/demo/recordings}
lister=${2:-$build/tools/sound/tivak-clip-list}

for tool in pocketsphinx_batch ffmpeg; do
    if ! command -v "$tool" >/dev/null; then
        echo "score-demo-recordings: $tool is missing (packages pocketsphinx, pocketsphinx-en-us, ffmpeg)" >&2
        exit 1
    fi
done
[[ -d $folder ]] || { echo "score-demo-recordings: no folder $folder" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every clip as 16 kHz mono, the recogniser's own rate, with half a second of silence around it:
# the recogniser needs a little silence to find where speech starts.
names=()
while IFS=$'\t' read -r clip animal; do
    [[ -n $animal ]] || continue
    file=$(find "$folder" -maxdepth 1 -iname "$clip" -print -quit)
    if [[ -z $file ]]; then
        echo "score-demo-recordings: $folder has no $clip" >&2
        exit 1
    fi
    id=$(printf 'clip%02d' $((${#names[@]} + 1)))
    ffmpeg -nostdin -v error -i "$file" -af 'adelay=500,apad=pad_dur=0.5' -ar 16000 -ac 1 -c:a pcm_s16le \
        "$work/$id.wav"
    ffmpeg -nostdin -nostats -hide_banner -i "$file" -af 'apad=whole_dur=3,ebur128' -f null - 2>&1 |
        awk '/^ *I:/ { lufs = $2 } END { print lufs }' >>"$work/loudness"
    echo "$id" >>"$work/clips.ctl"
    names+=("$animal")
done < <("$lister")
count=${#names[@]}

{
    echo '#JSGF V1.0;'
    echo 'grammar animals;'
    printf 'public <animal> = %s' "${names[0]}"
    printf ' | %s' "${names[@]:1}"
    echo ';'
} >"$work/animals.jsgf"

# Prints what the recogniser heard in each clip, one a line, in the clips' order.
recognise() {
    pocketsphinx_batch -adcin yes -adchdr 44 -cepdir "$work" -cepext .wav -ctl "$work/clips.ctl" \
        -hyp "$work/heard" -logfn /dev/null "$@" >/dev/null 2>&1
    sed -E 's/ \(clip[0-9]+ [-0-9]+\)$//' "$work/heard"
}

report() {
    local how=$1 right=0 i=0 heard
    shift
    mapfile -t heard < <(recognise "$@")
    for ((i = 0; i < count; i++)); do
        if [[ ${heard[i]:-} == "${names[i]}" ]]; then
            right=$((right + 1))
        else
            misheard+=("$how: '${names[i]}' heard as '${heard[i]:-}'")
        fi
    done
    printf '%-38s %2d of %d\n' "$how" "$right" "$count"
}

misheard=()
echo "Recogniser (PocketSphinx, US English) on $folder:"
report "choosing among the animal names" -jsgf "$work/animals.jsgf"
report "free, with its whole vocabulary"
sort -g "$work/loudness" | awk '
    NR == 1 { low = $1 } { high = $1 }
    END { printf "%-38s %s to %s LUFS\n", "loudness of the names", low, high }'
if ((${#misheard[@]} > 0)); then
    echo "Misheard:"
    printf '  %s\n' "${misheard[@]}"
fi
