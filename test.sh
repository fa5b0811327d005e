#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the book and runs every test, first in the optimised build, then once more with
# AddressSanitizer and UndefinedBehaviorSanitizer watching. On a fresh Debian 12 machine, run as
# root: it installs whatever it needs first.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh
# Tivak.exe and its installer, which the Wine test installs. Only a local run may leave them out.
[[ -n ${CI:-} ]] && unset TIVAK_SKIP_WINDOWS
if [[ -n ${TIVAK_SKIP_WINDOWS:-} ]]; then
    echo "!!! TIVAK_SKIP_WINDOWS is set: the Windows build and its Wine test are SKIPPED !!!" >&2
else
    tools/windows/build.sh
fi
for preset in default sanitize; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
