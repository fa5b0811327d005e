# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables it sets are for the script that sources it

# What the scripts that build Windows libraries from Debian's source packages share
# (build-qt.sh, build-media-libs.sh): the cache outside the clone, one build at a time, named
# steps with their logs, the share done while compiling, and Debian's sources. Sourced by bash
# after `set -euo pipefail`:
#
#   cached_build NAME [--prepare-only]
#                          a build whose folders in the cache are NAME-KEY (the result), NAME-work
#                          (source and build tree) and NAME.lock; sets cache, prepare_only,
#                          toolchain and target
#   say TEXT, fail TEXT    a message on stderr; fail then stops the script
#   progress TEXT          said on stderr and on the caller's stage line (TIVAK_PROGRESS_FD)
#   step TITLE LOG COMMAND...
#                          runs one step with its output in LOG
#   cached_build_key       the key of what standard input holds
#   cached_build_reuse KEY sets prefix (NAME-KEY) and work (NAME-work); prints the prefix and ends
#                          the script when that build is complete, unless preparing; otherwise
#                          takes the lock, waiting for another caller's build first
#   debian_sources PACKAGE=VERSION...
#                          Debian's sources of those versions, unpacked in $work; a package named
#                          in the array upstream_will_do whose Debian part cannot be fetched is
#                          unpacked from its upstream tarball alone (see debian_source)
#   source_folder PACKAGE  the folder PACKAGE's source is unpacked in
#   compile TITLE LOG SHARE COMMAND...
#                          runs COMMAND at low priority and says every 30 s "TITLE N%", where
#                          SHARE LOG prints the percentage done so far (or nothing)
#   ninja_share LOG        that percentage, from ninja's "[done/total]" lines
#   cached_build_done      marks the prefix complete, removes the work folder and older builds,
#                          and prints the prefix
#
# Every message starts with the name of the script that sourced this file.

cached_build_tool=$(basename "${BASH_SOURCE[1]}" .sh)

say() { echo "$cached_build_tool: $*" >&2; }
fail() {
    say "$1"
    exit 1
}
# A command that fails outside the steps still says where the script stopped.
trap 'say "stopped: \"$BASH_COMMAND\" failed (status $?) at line $LINENO of ${BASH_SOURCE[0]}"' ERR

progress() {
    say "$1"
    if [[ -n ${TIVAK_PROGRESS_FD:-} ]]; then
        { printf ' %s' "$1" >&"$TIVAK_PROGRESS_FD"; } 2>/dev/null || true
    fi
}

# Runs one step with its output in LOG; on failure names the step, shows the end of its log and
# says where the whole of it is.
step() {
    local name=$1 log=$2
    shift 2
    say "$name (log: $log)"
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        fail "$name failed; its log is $log"
    fi
}

cached_build() {
    cached_build_name=$1
    prepare_only=false
    [[ ${2:-} == --prepare-only ]] && prepare_only=true
    cache=${TIVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivak}
    toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/mingw-w64-x86_64.cmake
    target=x86_64-w64-mingw32
    local compiler
    for compiler in "$target-gcc-posix" "$target-g++-posix"; do
        command -v "$compiler" >/dev/null ||
            fail "$compiler is missing (tools/ensure-packages.sh installs it)"
    done
}

cached_build_key() {
    sha256sum | cut -c1-16
}

cached_build_reuse() {
    cached_build_key=$1
    prefix=$cache/$cached_build_name-$cached_build_key
    work=$cache/$cached_build_name-work
    if [[ -f $prefix/.complete ]] && ! $prepare_only; then
        echo "$prefix"
        exit 0
    fi
    mkdir -p "$cache" || fail "the cache folder $cache cannot be made"
    # One build at a time: a second caller waits for the first and then reuses its result.
    exec 9>"$cache/$cached_build_name.lock"
    if ! flock -n 9; then
        say "another build of $cached_build_name is under way; waiting for it"
        flock 9
    fi
    if [[ -f $prefix/.complete ]] && ! $prepare_only; then
        echo "$prefix"
        exit 0
    fi
    mkdir -p "$work"
}

# The sources and the build trees are kept until the build is installed, so that a build that was
# stopped (or whose options changed) goes on from where it was rather than from the start. The
# sources count only once their versions are written, which is the last thing their step does.
debian_sources() {
    local wanted package
    wanted=$(printf '%s\n' "$@")
    [[ $(cat "$work/sources" 2>/dev/null || true) == "$wanted" ]] && return 0
    rm -rf "$work"
    mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial"

    # Debian's sources of this machine, as deb-src entries, in a private apt state: the machine's
    # own apt configuration is left alone, and no mirror is named here.
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] &&
            sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$work/apt/sources.list.d/$(basename "$file")"
    done
    if [[ -f /etc/apt/sources.list ]]; then
        sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/apt/sources.list.d/machine.list"
    fi
    apt_private=(-o "Dir::Etc::SourceList=/dev/null"
        -o "Dir::Etc::SourceParts=$work/apt/sources.list.d" -o "Dir::State::Lists=$work/apt/lists"
        -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
        -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
    step "reading Debian's source lists" "$work/apt-update.log" apt-get "${apt_private[@]}" update
    for package in "$@"; do
        debian_source "${package%%=*}" "${package#*=}"
    done
    echo "$wanted" >"$work/sources"
}

# Fetches and unpacks one source package. The upstream tarball will do for a package whose Debian
# revision changes no code, when its Debian part (packaging only) cannot be fetched: apt has
# checked the tarball against Debian's signed index all the same.
debian_source() {
    local package=$1 version=$2 log="$work/apt-source-$1.log"
    say "fetching and unpacking Debian's $package $version source (log: $log)"
    if ! (cd "$work" && apt-get "${apt_private[@]}" source "$package=$version") >"$log" 2>&1; then
        local upstream=${version#*:} tarball failed
        upstream=${upstream%-*}
        tarball=$(find "$work" -maxdepth 1 -name "${package}_$upstream.orig.tar.*" ! -name '*.asc')
        failed=$(grep -o -E '^E: Failed to fetch [a-z]+://[^ ]+' "$log" | sort -u || true)
        if [[ " ${upstream_will_do[*]:-} " != *" $package "* || -z $tarball || -z $failed ]] ||
            grep -v -q -E '\.debian\.tar\.[a-z0-9]+$' <<<"$failed"; then
            tail -n 40 "$log" >&2
            fail "fetching Debian's $package $version source failed; its log is $log"
        fi
        say "Debian's packaging of $package $version cannot be had: unpacking its upstream tarball"
        mkdir -p "$work/$package-$upstream"
        tar -xf "$tarball" -C "$work/$package-$upstream" --strip-components=1 >>"$log" 2>&1 ||
            fail "unpacking $tarball failed; see $log"
    fi
    [[ -n $(source_folder "$package") ]] ||
        fail "no $package source folder was unpacked into $work; see $log"
}

source_folder() {
    local found
    for found in "$work/$1"-*/; do
        if [[ -d $found ]]; then
            echo "${found%/}"
            return 0
        fi
    done
    return 0
}

# Says "TITLE N%" every 30 s while the process PID runs.
cached_build_report() {
    local pid=$1 title=$2 share=$3 log=$4 percent sleeper=
    trap '[[ -n $sleeper ]] && kill "$sleeper" 2>/dev/null; exit 0' TERM
    while kill -0 "$pid" 2>/dev/null; do
        sleep 30 &
        sleeper=$!
        wait "$sleeper" || true
        percent=$("$share" "$log" 2>/dev/null || true)
        [[ $percent =~ ^[0-9]+$ ]] && progress "$title $percent%"
    done
}

compile() {
    local title=$1 log=$2 share=$3 status=0
    shift 3
    nice "$@" >"$log" 2>&1 &
    local build=$!
    cached_build_report "$build" "$title" "$share" "$log" >/dev/null &
    local reporter=$!
    wait "$build" || status=$?
    kill "$reporter" 2>/dev/null || true
    wait "$reporter" 2>/dev/null || true
    if ((status != 0)); then
        tail -n 40 "$log" >&2
        fail "compiling $title failed; its log is $log"
    fi
}

ninja_share() {
    local last
    last=$(grep -a -o -E '^\[[0-9]+/[0-9]+\]' "$1" | tail -n 1 | tr -d '[]')
    if [[ $last =~ ^([0-9]+)/([0-9]+)$ ]] && ((BASH_REMATCH[2] > 0)); then
        echo "$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))"
    fi
}

cached_build_done() {
    touch "$prefix/.complete"
    cd /
    rm -rf "$work"
    # Older builds, made from an earlier version of the script, its options or its sources, are
    # no longer wanted.
    find "$cache" -mindepth 1 -maxdepth 1 -name "$cached_build_name-*" \
        ! -name "$cached_build_name-$cached_build_key" -exec rm -rf {} +
    echo "$prefix"
}
