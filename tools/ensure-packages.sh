#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs whatever Debian package of tools/debian-packages.txt (or of the list given) is missing.
# With everything installed it does nothing and needs no root; otherwise it installs the missing
# packages as root, or, for anyone else, names them and stops.
#
# Usage: tools/ensure-packages.sh [LIST]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${1:-$here/debian-packages.txt}
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$list")

# The wanted packages that are not installed. Names must be real packages: a virtual name (one
# that other packages only provide) is never installed under its own name.
missing_packages() {
    local package status
    for package in "${wanted[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [[ $status == "install ok installed" ]] || echo "$package"
    done
}

mapfile -t missing < <(missing_packages)
((${#missing[@]} == 0)) && exit 0

if ((EUID != 0)); then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) or run this command as root." >&2
    exit 1
fi
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get update -qq; then
    echo "apt-get update failed: the package lists cannot be had." >&2
    exit 1
fi
if ! apt-get install -y -qq "${missing[@]}"; then
    echo "Could not install: ${missing[*]}" >&2
    exit 1
fi

mapfile -t missing < <(missing_packages)
if ((${#missing[@]} > 0)); then
    echo "Still not installed: ${missing[*]}. Is each a real package name, not a virtual one?" >&2
    exit 1
fi
