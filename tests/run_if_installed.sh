#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a test that needs tools of its own. Where one of them is missing, it says which, and in what
# Debian package, and exits with 77, which CTest counts as skipped rather than failed.
#     run_if_installed.sh <tool>:<Debian package> ... -- <command> [<argument> ...]
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    tool=${1%%:*}
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian package ${1#*:})"
        exit 77
    fi
    shift
done
shift
exec "$@"
