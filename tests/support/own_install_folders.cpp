// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "own_install_folders.h"

#include "windows_path.h"

namespace tivak::test {

namespace {

// Run by sh with the clip folder ($0), the book's data folder ($1), the program ($2) and its
// arguments. Mounts
// made here must not spread to the rest of the system; where the root cannot be made private (in
// a chroot, / is no mount point), /mnt and the data folder are first made private mounts of their
// own. A data folder that does not exist holds nothing to hide.
constexpr const char *script = R"(
{ mount --make-rprivate / 2>/dev/null || {
    mount --bind /mnt /mnt && mount --make-private /mnt &&
    { [ ! -d "$1" ] || { mount --bind "$1" "$1" && mount --make-private "$1"; }; }; }; } &&
mount --bind "$0" /mnt &&
{ [ ! -d "$1" ] || mount -t tmpfs -o mode=755,size=64k tivak-no-recordings "$1"; } &&
shift && exec "$@")";

} // namespace

QStringList withOwnInstallFolders(const QString &mountFolder, const QString &program,
                                  const QStringList &arguments)
{
    const QString dataFolder = QString::fromStdString(installedLinuxFolders().bookData.string());
    return QStringList{"--mount",   "--propagation", "unchanged", "sh", "-c",
                       QString::fromLatin1(script), mountFolder, dataFolder, program} +
           arguments;
}

} // namespace tivak::test
