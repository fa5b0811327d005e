#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the benchmarks of the whole program, runs them one after another and prints, after their
# own figures, one table of every goal: measure | tîvak | baseline | ratio | goal | met. Exits
# with 1 when a goal was missed or a benchmark could not measure. They need root (each run of the
# book gets its own /mnt), Xvfb, openbox, xdotool, PulseAudio and ffmpeg, as the tests of the
# whole program do. About twenty minutes in all; on a busy machine the figures are slower, which
# the ratios against the bare Qt window, measured in turn with the book, partly make up for.
#
#   tools/bench/run-benchmarks.sh [--peers] [build folder]   (default: build/bench)
#
# --peers also installs GCompris, Blinken and Tux Paint from Debian (as root) and measures them
# as the book is measured, for comparison; that takes another twenty minutes or so.
set -eu

peers=no
if [ "${1:-}" = --peers ]; then
    peers=yes
    shift
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-"$source_dir/build/bench"}
# A benchmark@pipewire runs on PipeWire instead of PulseAudio.
benchmarks="cold_start_benchmark speaker_latency_benchmark speaker_latency_benchmark@pipewire
page_turn_benchmark memory_benchmark soak_benchmark recorder_audio_benchmark"
targets="cold_start_benchmark speaker_latency_benchmark page_turn_benchmark memory_benchmark
soak_benchmark recorder_audio_benchmark peers_benchmark"

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# shellcheck disable=SC2086 # one target a word
cmake --build "$build_dir" -j2 --target $targets

TIVAK_BENCH_TABLE=$(mktemp)
export TIVAK_BENCH_TABLE
trap 'rm -f "$TIVAK_BENCH_TABLE"' EXIT

status=0
for benchmark in $benchmarks; do
    echo
    echo "== $benchmark"
    rows_before=$(wc -l <"$TIVAK_BENCH_TABLE")
    case $benchmark in
    *@pipewire) TIVAK_TEST_SOUND_SERVER=pipewire "$build_dir/tools/bench/${benchmark%@*}" || status=1 ;;
    *) "$build_dir/tools/bench/$benchmark" || status=1 ;;
    esac
    # One that stopped before its table says why above; it counts as a missed goal.
    if [ "$(wc -l <"$TIVAK_BENCH_TABLE")" = "$rows_before" ]; then
        printf '%s\tdid not finish\t\t\t\tMISSED\n' "$benchmark" >>"$TIVAK_BENCH_TABLE"
    fi
done

echo
echo "== every goal (medians; $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg))"
awk -F '\t' '
    BEGIN { printf "%-58s | %-13s | %-12s | %-7s | %-12s | %s\n", "measure", "tîvak", "baseline", "ratio", "goal", "met/missed" }
    { printf "%-58s | %-12s | %-12s | %-7s | %-12s | %s\n", $1, $2, $3, $4, $5, $6 }
    $6 == "MISSED" { missed++ }
    END { if (missed) printf "%d goal(s) missed\n", missed; else print "every goal met" }
' "$TIVAK_BENCH_TABLE"

if [ $peers = yes ]; then
    echo
    echo "== peers_benchmark"
    apt-get update -qq && apt-get install -y -qq gcompris-qt blinken tuxpaint >/dev/null
    # Found by name wherever Debian puts them (/usr/games or /usr/bin).
    PATH=$PATH:/usr/games "$build_dir/tools/bench/peers_benchmark" GCompris=gcompris-qt \
        Blinken=blinken "Tux Paint=tuxpaint" || status=1
fi
exit $status
