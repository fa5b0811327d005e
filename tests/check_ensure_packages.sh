#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The first step of both README commands, tools/ensure-packages.sh, for someone who is not root:
# with every package installed it passes quietly without touching apt; with one missing it names
# it and stops, still without touching apt. apt-get is replaced by a stand-in that notes any call.
#     check_ensure_packages.sh <source folder>
set -euo pipefail
source=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mkdir "$scratch/bin"
cat >"$scratch/bin/apt-get" <<STANDIN
#!/bin/sh
echo "apt-get \$*" >>"$scratch/apt-calls"
exit 1
STANDIN
chmod 755 "$scratch/bin/apt-get"
: >"$scratch/apt-calls"
chmod 666 "$scratch/apt-calls"

# Runs the script as an ordinary user (nobody, when this runs as root), with the stand-in first
# on the PATH. Prints what the script said; returns its status.
as_user() {
    local run=()
    ((EUID != 0)) || run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${run[@]}" env PATH="$scratch/bin:$PATH" HOME="$scratch" "$source/tools/ensure-packages.sh" "$@"
}

# Every package of the list is installed here (the suite's own set-up made sure of it).
status=0
said=$(as_user 2>&1) || status=$?
[[ $status == 0 ]] || fail "with every package installed it exits $status: $said"
[[ -z $said ]] || fail "with every package installed it says: $said"
[[ ! -s $scratch/apt-calls ]] || fail "with every package installed it ran $(cat "$scratch/apt-calls")"

# One package that is not installed, among installed ones.
missing=tivak-no-such-package
printf '# a list\ncoreutils\n%s\n' "$missing" >"$scratch/list"
chmod 644 "$scratch/list"
status=0
said=$(as_user "$scratch/list" 2>&1) || status=$?
[[ $status == 1 ]] || fail "with a package missing it exits $status"
[[ $said == *"$missing"* && $said != *coreutils* ]] ||
    fail "with a package missing it does not name just that one: $said"
[[ ! -s $scratch/apt-calls ]] || fail "as an ordinary user it ran $(cat "$scratch/apt-calls")"

if ((failures > 0)); then
    exit 1
fi
echo "ensure-packages: all checks passed"
