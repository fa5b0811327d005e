#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A throw-away Debian 12 system in a folder, to install packages into as on a fresh machine.
#
#   throwaway_root.sh make ROOT
#       Makes ROOT a minimal Debian 12 (debootstrap --variant=minbase) with fresh package lists.
#       The bootstrapped system is kept in the cache folder and made only once per machine.
#   throwaway_root.sh apt ROOT ARGUMENT...
#       Runs apt-get in ROOT, as "run" does, one at a time on this machine: the cache of
#       downloaded packages is shared.
#   throwaway_root.sh run ROOT COMMAND [ARGUMENT...]
#       Runs COMMAND in ROOT (chroot) in a mount namespace of its own, with /proc, and with the
#       machine's cache of downloaded packages as its own, so that each is downloaded once.
#       Environment: TIVAK_ROOT_SOCKET=PATH binds that socket to ROOT/tmp/socket first.
#
# Needs root, debootstrap, unshare and flock. The cache folder is TIVAK_CACHE, by default
# /var/cache/tivak. The Debian repositories are the ones this machine's apt uses.
set -euo pipefail
cache=${TIVAK_CACHE:-/var/cache/tivak}
suite=bookworm
tarball=$cache/debian-12-minbase-$(dpkg --print-architecture).tar
archives=$cache/debian-12-archives

# The Debian repositories of this machine, as lines of a sources.list.
debian_sources() {
    # shellcheck disable=SC2016 # apt's own fields, not the shell's
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(LABEL) $(IDENTIFIER)' |
        awk -v suite="$suite" '$4 == "Packages" && $3 ~ /^Debian/ && ($2 == suite || index($2, suite "-") == 1) {
            print "deb " $1 " " $2 " main" }' | sort -u
}

bootstrap() {
    local sources mirror folder
    sources=$(debian_sources)
    mirror=$(awk -v suite="$suite" '$3 == suite { print $2; exit }' <<<"$sources")
    if [[ -z $mirror ]]; then
        echo "throwaway_root: this machine's apt knows no Debian $suite repository" >&2
        return 1
    fi
    echo "throwaway_root: bootstrapping Debian $suite once for this machine into $tarball" >&2
    folder=$(mktemp -d "$cache/bootstrap.XXXXXX")
    chmod 755 "$folder" # the root folder of the system to be
    if ! debootstrap --variant=minbase "$suite" "$folder" "$mirror" >"$folder.log" 2>&1; then
        tail -n 20 "$folder.log" >&2
        rm -rf "$folder"
        return 1
    fi
    echo "$sources" >"$folder/etc/apt/sources.list"
    rm -rf "$folder/var/cache/apt/archives"/*.deb "$folder/var/lib/apt/lists"/*_Packages*
    tar -C "$folder" -cf "$tarball.new" .
    mv "$tarball.new" "$tarball"
    rm -rf "$folder" "$folder.log"
}

make_root() {
    local root=$1
    mkdir -p "$cache" "$archives/partial"
    # One bootstrap at a time, however many tests ask for it at once.
    (
        flock 9
        [[ -f $tarball ]] || bootstrap
    ) 9>"$cache/bootstrap.lock"
    mkdir -p "$root"
    tar -C "$root" -xf "$tarball"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    debian_sources >"$root/etc/apt/sources.list"
    apt_in "$root" update -qq
}

apt_in() {
    local root=$1
    shift
    (
        flock 9
        run_in "$root" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
    ) 9>"$cache/apt.lock"
}

# Runs in place of the calling shell, so that the command keeps its process. Mounts made for the
# command stay in its own namespace. Where / cannot be made private (in a
# chroot, / is no mount point), ROOT is first made a private mount of its own.
run_in() {
    local root=$1
    shift
    # shellcheck disable=SC2016 # expanded by the inner shell
    exec unshare --mount --propagation unchanged sh -c '
        root=$0
        archives=$1
        shift
        { mount --make-rprivate / 2>/dev/null ||
            { mount --bind "$root" "$root" && mount --make-private "$root"; }; } &&
            mount -t proc proc "$root/proc" &&
            mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" &&
            mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx" &&
            mount --bind "$archives" "$root/var/cache/apt/archives" || exit 1
        if [ -n "${TIVAK_ROOT_SOCKET:-}" ]; then
            : >"$root/tmp/socket" && mount --bind "$TIVAK_ROOT_SOCKET" "$root/tmp/socket" || exit 1
        fi
        exec chroot "$root" "$@"' "$root" "$archives" "$@"
}

case ${1:-} in
make) make_root "$2" ;;
apt)
    shift
    apt_in "$@"
    ;;
run)
    shift
    run_in "$@"
    ;;
*)
    echo "usage: $0 make ROOT | apt ROOT ARGUMENT... | run ROOT COMMAND [ARGUMENT...]" >&2
    exit 2
    ;;
esac
