// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace tivak::test {

// The arguments of unshare that start a program with the book's folders of its own, seen by no
// other process (a mount namespace, which needs root): mountFolder as its /mnt, where the book
// looks for a Windows installation's drives, and bookFolder in place of the book's data folder
// (made inside the namespace where this machine has none), so that what the program reads and
// writes there stays in the test's folders.
QStringList withOwnBookFolders(const QString &mountFolder, const QString &bookFolder,
                               const QString &program, const QStringList &arguments = {});

} // namespace tivak::test
