#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the artwork generator and draws every picture and icon into assets/ again, each picture
# and glyph also at double size ("@2x") for sharp screens, with preview sheets (a contact sheet,
# the glyphs on buttons, each page with its speaker buttons and the about box, at both sizes) in
# build/artwork-preview/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/artwork"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVAK_BUILD_ARTWORK=ON >/dev/null
cmake --build "$build" --target tivak_artwork -j2
mkdir -p "$root/build/artwork-preview"
"$build/tools/artwork/tivak_artwork" "$root/assets" "$root/build/artwork-preview"
