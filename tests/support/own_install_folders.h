// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace tivak::test {

// The arguments of unshare that start a program with install folders of its own, seen by no other
// process (a mount namespace, which needs root): the given folder as its /mnt, where it looks for
// the drives of a Windows installation, and an empty data folder in place of the book's own, so
// that no recording installed on this machine is heard.
QStringList withOwnInstallFolders(const QString &mountFolder, const QString &program,
                                  const QStringList &arguments = {});

} // namespace tivak::test
