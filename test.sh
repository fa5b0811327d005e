#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the book and runs every test, first in the optimised build, then once more with
# AddressSanitizer and UndefinedBehaviorSanitizer watching. The optimised build's tests also make
# the Debian packages and install them in a throw-away Debian 12. On a fresh Debian 12 machine,
# run as root: it installs whatever it needs first. Before all that it cross-builds the Windows
# book and its installer, which the optimised build's tests install and run under Wine. One line
# per stage; the rest is in the log.
set -euo pipefail
cd "$(dirname "$0")"
source tools/stages.sh
stages_log build/test.log

stage "Debian packages" tools/ensure-packages.sh
# Tivak.exe and its installer, which the Wine tests install. Only a local run may leave them out.
[[ -n ${CI:-} ]] && unset TIVAK_SKIP_WINDOWS
if [[ -n ${TIVAK_SKIP_WINDOWS:-} ]]; then
    echo "!!! TIVAK_SKIP_WINDOWS is set: the Windows build and its Wine tests are SKIPPED !!!" >&2
else
    # A first build's path, from an empty cache up to compiling, whatever this machine has cached:
    # a machine that never built the Windows libraries must not be the first to find it broken.
    first_build() {
        TIVAK_CACHE=$1 tools/windows/build-qt.sh --prepare-only &&
            TIVAK_CACHE=$1 tools/windows/build-media-libs.sh --prepare-only
    }
    first_build_cache=$(mktemp -d)
    stage "windows: first build" first_build "$first_build_cache"
    rm -rf "$first_build_cache"
    stage_progress "windows: build" tools/windows/build.sh
    # The Wine tests fail rather than skip when the Windows book is missing.
    export TIVAK_REQUIRE_WINDOWS=1
fi
for preset in default sanitize; do
    stage "$preset: configure" cmake --preset "$preset"
    stage "$preset: build" cmake --build --preset "$preset"
    test_stage "$preset: tests" ctest --preset "$preset"
done
tests_total
