// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "own_book_folder.h"

#include "windows_path.h"

namespace tivak::test {

namespace {

// Run by sh with the /mnt folder ($0), the book's data folder ($1), the test's folder for it ($2),
// the program ($3) and its arguments. Mounts made here must not spread to the rest of the system.
// Where the data folder does not exist, an empty tmpfs over its parent makes room for it there.
constexpr const char *script = R"(
parent=$(dirname "$1")
mount --make-rprivate / && mount --bind "$0" /mnt &&
{ [ -d "$1" ] || { mount -t tmpfs -o mode=755,size=64k tivak-book-parent "$parent" &&
                   mkdir "$1"; }; } &&
mount --bind "$2" "$1" && shift 2 && exec "$@")";

} // namespace

QStringList withOwnBookFolders(const QString &mountFolder, const QString &bookFolder,
                               const QString &program, const QStringList &arguments)
{
    const QString dataFolder = QString::fromStdString(installedLinuxFolders().bookData.string());
    return QStringList{
               "--mount",   "--propagation", "unchanged", "sh",   "-c", QString::fromLatin1(script),
               mountFolder, dataFolder,      bookFolder,  program} +
           arguments;
}

} // namespace tivak::test
