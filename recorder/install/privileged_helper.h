// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "install_outcome.h"

#include <QFuture>
#include <QString>
#include <QStringList>

namespace tivak::recorder {

// Runs the recorder's own helper mode ("--install-set FOLDER" or "--remove-set") with the rights
// the book's folder needs, asked for the platform's own way: directly when already root, else
// through polkit's pkexec (the action org.tivak.recorder.install-set or .remove-set); on Windows
// through UAC (ShellExecuteExW with the "runas" verb on this executable).
class PrivilegedHelper
{
public:
    enum class Task
    {
        Install,
        Remove
    };

    static constexpr const char *installOption = "install-set";
    static constexpr const char *removeOption = "remove-set";

    // Blocks until the helper ends, for as long as the person takes to answer: a window calls
    // start() instead.
    static InstallOutcome run(Task task, const QString &familyFolder,
                              const QStringList &clips = {});
    // The same on a worker thread.
    static QFuture<InstallOutcome> start(Task task, const QString &familyFolder,
                                         const QStringList &clips = {});

    static QStringList arguments(Task task, const QString &familyFolder, const QStringList &clips);
};

} // namespace tivak::recorder
