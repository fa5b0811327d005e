// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>

namespace tivak::test {

// Even when a test dies half way, the servers and recorders it started must not outlive it.
inline void stopsWithThisProcess(QProcess &process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks a process to end and waits until it has; one that has not ended within two seconds is
// killed. A process stopped by a signal (a hung server, as tests make one) is let go on first, since
// it could not end otherwise.
inline void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    if (process.processId() > 0)
        ::kill(pid_t(process.processId()), SIGCONT);
    process.terminate();
    if (!process.waitForFinished(2000))
        process.kill();
    process.waitForFinished(1000);
}

} // namespace tivak::test
