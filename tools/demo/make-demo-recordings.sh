#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the demo recordings: one clip per animal saying its English name, and the intro tune
# "2020.mp4". The clip names and the animals come from the book's own tables, as printed by
# tivak-clip-list, so the recordings always follow the catalogue.
#
# The names are spoken by Festival with the HTS voice of the CMU ARCTIC speaker "slt", which a
# speech recogniser understands far better than eSpeak NG (tools/demo/score-demo-recordings.sh
# measures it). The intro is a short plucked phrase made by sox. Both then go through the
# recorder's own audio core (tivak-prepare-recording), exactly as a parent's recordings do: each
# name trimmed to the word, every clip brought to -20 LUFS with its true peak at or below -1 dBTP
# and encoded bit for bit reproducibly, so that the same tools make the same files. The intro is
# sound only, as the recorder writes it; the book plays nothing else of it.
#
# Usage: tools/demo/make-demo-recordings.sh FOLDER TIVAK-CLIP-LIST TIVAK-PREPARE-RECORDING
#   FOLDER is made anew and ends up holding exactly the 34 recordings.
set -euo pipefail
if (($# != 3)); then
    echo "usage: $0 FOLDER TIVAK-CLIP-LIST TIVAK-PREPARE-RECORDING" >&2
    exit 2
fi
folder=$1
lister=$2
prepare=$3

for tool in festival sox; do
    if ! command -v "$tool" >/dev/null; then
        echo "make-demo-recordings: $tool is missing (tools/ensure-packages.sh installs it)" >&2
        exit 1
    fi
done
voice=/usr/share/festival/voices/us/cmu_us_slt_arctic_hts
if [[ ! -d $voice ]]; then
    echo "make-demo-recordings: Festival's voice festvox-us-slt-hts is missing" >&2
    exit 1
fi

mapfile -t entries < <("$lister")
work=$(mktemp -d "${TMPDIR:-/tmp}/tivak-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"

# All names in one run of Festival, each into a file of its own (voice-N.wav).
speak_all() {
    local i=0 entry animal
    {
        echo '(voice_cmu_us_slt_arctic_hts)'
        for entry in "${entries[@]}"; do
            animal=${entry#*$'\t'}
            [[ -n $animal ]] || continue
            i=$((i + 1))
            # Animal names are plain words; anything else would not reach Scheme unharmed.
            if [[ ! $animal =~ ^[A-Za-z\ -]+$ ]]; then
                echo "make-demo-recordings: unexpected animal name '$animal'" >&2
                return 1
            fi
            printf '(utt.save.wave (utt.synth (Utterance Text "%s")) "%s/voice-%d.wav" (quote riff))\n' \
                "$animal" "$work" "$i"
        done
    } >"$work/speak.scm"
    festival -b "$work/speak.scm"
}

# The word as the recorder makes it from a take: trimmed, matched and encoded.
write_name() {
    "$prepare" word "$1" "$work/out/$2" >/dev/null
}

# A cheerful phrase that loops well: up the major chord and back down.
write_intro() {
    local notes=(C5 E5 G5 C6 G5 E5 F5 A5 C6 A5 G5 E5 D5 F5 B4 C5)
    local synth=() note
    for note in "${notes[@]}"; do
        synth+=(synth 0.25 pluck "$note" :)
    done
    unset 'synth[${#synth[@]}-1]'
    sox -n -r 44100 -c 2 "$work/tune.wav" "${synth[@]}"
    sox "$work/tune.wav" "$work/tune-soft.wav" gain -n -6 fade 0.02 0 0.05
    "$prepare" intro "$work/tune-soft.wav" "$work/out/$1" >/dev/null
}

speak_all
i=0
for entry in "${entries[@]}"; do
    clip=${entry%%$'\t'*}
    animal=${entry#*$'\t'}
    if [[ -z $animal ]]; then
        write_intro "$clip"
    else
        i=$((i + 1))
        write_name "$work/voice-$i.wav" "$clip"
    fi
done

rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
mv "$work/out" "$folder"
