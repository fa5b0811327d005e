#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the book and opens it, with the demo recordings installed in the book's data folder,
# where it looks for them. On a fresh Debian 12 machine, run as root: it installs whatever it
# needs first. Without a display, the book takes its tour on a virtual one and keeps what was seen
# and heard. One line per stage; the rest is in the log.
set -euo pipefail
cd "$(dirname "$0")"
source tools/stages.sh
stages_log build/run.log

stage "Debian packages" tools/ensure-packages.sh
stage "configure" cmake --preset default
stage "build" cmake --build --preset default
stage_saying "demo recordings" tools/install-demo-clips.sh build/default

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec build/default/app/tivak
fi
tour=$PWD/build/default/tour
echo "No display here: the book takes its tour on a virtual display instead."
rm -rf "$tour"
stage "tour" build/default/tools/tour/tivak-tour "$tour"
echo "The tour is in $tour: a picture of every screen (*.png) and what was heard (heard.wav)."
