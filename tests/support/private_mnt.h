// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace tivak::test {

// The command that runs a program with a folder as its own /mnt, seen by no other process: unshare
// gives it a mount namespace of its own, in which sh binds the folder ($0) to /mnt and runs the
// program ($1). Mounts made there must not spread to the rest of the system; where the root
// cannot be made private (in a chroot, / is no mount point), /mnt is first made a private mount of
// its own. Needs root and unshare.
inline QStringList withOwnMnt(const QString &folder, const QString &program)
{
    const QString script =
        QStringLiteral("{ mount --make-rprivate / 2>/dev/null || { mount --bind /mnt /mnt && mount "
                       "--make-private /mnt; }; } && mount --bind \"$0\" /mnt && exec \"$1\"");
    return {"--mount", "--propagation", "unchanged", "sh", "-c", script, folder, program};
}

} // namespace tivak::test
