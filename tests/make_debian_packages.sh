#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian packages as the README says, with the preset "package": configure, build, and
# cpack into build/package/packages, where the packaging tests find them.
#     make_debian_packages.sh <source folder> [cmake] [cpack]
set -euo pipefail
cd "$1"
cmake=${2:-cmake}
cpack=${3:-cpack}
rm -rf build/package/packages
"$cmake" --preset package
"$cmake" --build --preset package
"$cpack" --preset package
