#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the source says who holds its copyright and under which licence, the REUSE way:
# an SPDX header in the file, or an entry in .reuse/dep5 for files that cannot carry one; and
# every licence named has its text in LICENSES/.
#     check_licences.sh <source folder>
set -euo pipefail
if ! command -v reuse >/dev/null; then
    echo "NOT RUN: reuse is not installed (Debian package reuse)"
    exit 0
fi
reuse --root "$1" lint
