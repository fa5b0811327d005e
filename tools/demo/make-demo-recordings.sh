#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the demo recordings: one clip per animal saying its English name, and the intro tune
# "2020.mp4". The clip names and the animals come from the book's own tables, as printed by
# tivak-clip-list, so the recordings always follow the catalogue.
#
# The names are spoken by Festival with the HTS voice of the CMU ARCTIC speaker "slt", which a
# speech recogniser understands far better than eSpeak NG (tools/demo/score-demo-recordings.sh
# measures it). Each name is trimmed to the word, with a few milliseconds of lead-in, and brought
# to the same loudness as the others, so that no animal is louder than its neighbours. The intro
# is a short plucked phrase (sox) with a small video track, which the book does not show.
# Everything is encoded bit for bit reproducibly: the same tools make the same files.
#
# Usage: tools/demo/make-demo-recordings.sh FOLDER TIVAK-CLIP-LIST
#   FOLDER is made anew and ends up holding exactly the 34 recordings.
set -euo pipefail
if (($# != 2)); then
    echo "usage: $0 FOLDER TIVAK-CLIP-LIST" >&2
    exit 2
fi
folder=$1
lister=$2

# Loudness of every name (EBU R128 integrated loudness) and the highest sample peak allowed.
target_lufs=-20
peak_limit=0.89 # -1 dBFS

for tool in festival sox ffmpeg; do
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

# Output that depends on nothing but the input: no encoder names, dates or random identifiers.
exact=(-fflags +bitexact -flags:a +bitexact -map_metadata -1)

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

# The word alone: the silence before it is cut where the sound first rises above -60 dB, keeping
# 20 ms, so that the name follows the click at once; the silence after it where the sound last
# stays above -70 dB, keeping 100 ms, so that no soft ending is lost. Resampled to 44.1 kHz.
trim() {
    local trim_start='silenceremove=start_periods=1:detection=peak'
    ffmpeg -v error -y -i "$1" -af "$trim_start:start_threshold=-60dB:start_silence=0.02,areverse,$trim_start:start_threshold=-70dB:start_silence=0.1,areverse" \
        -ar 44100 -ac 1 -c:a pcm_s16le "${exact[@]}" "$2"
}

# Integrated loudness in LUFS. The word is padded with silence, so that even a short one fills
# the 400 ms blocks the measure is made of; the silence itself is gated out.
loudness() {
    ffmpeg -nostats -hide_banner -i "$1" -af 'apad=whole_dur=3,ebur128' -f null - 2>&1 |
        awk '/^ *I:/ { lufs = $2 } END { if (lufs == "") exit 1; print lufs }'
}

# Brought to the target loudness; a limiter keeps the rare loud consonant under -1 dBFS.
write_name() {
    local voice=$1 clip=$2
    trim "$voice" "$work/word.wav"
    local lufs gain
    lufs=$(loudness "$work/word.wav")
    gain=$(awk -v target="$target_lufs" -v lufs="$lufs" 'BEGIN { printf "%.2f", target - lufs }')
    ffmpeg -v error -i "$work/word.wav" \
        -af "volume=${gain}dB,alimiter=limit=$peak_limit:attack=1:release=20:level=false" \
        -c:a aac -b:a 96k "${exact[@]}" -f mp4 "$work/out/$clip"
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
    local seconds
    seconds=$(soxi -D "$work/tune-soft.wav")
    ffmpeg -v error -f lavfi -i "testsrc2=size=160x120:rate=15:duration=$seconds" \
        -i "$work/tune-soft.wav" -c:v libx264 -pix_fmt yuv420p -flags:v +bitexact \
        -c:a aac -b:a 128k "${exact[@]}" -f mp4 "$work/out/$1"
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
