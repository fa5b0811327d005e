// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tivak::test {

// A private Wine prefix: a Windows system of its own in a temporary folder, in which Windows
// programs are installed and run. Its Wine server is ended with it. Programs run with this
// process's environment (display, sound server) and the prefix's.
class WinePrefix
{
public:
    // Makes the prefix; the programs it runs open their windows on the given display.
    explicit WinePrefix(const QProcessEnvironment &environment);
    ~WinePrefix();

    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

    bool isReady() const { return failure_.isEmpty(); }
    QString failure() const { return failure_; }

    // The environment that runs programs in this prefix.
    QProcessEnvironment environment() const { return environment_; }

    // The Linux folder behind a Windows path such as "C:\Program files\Tivak", as it is spelled
    // in the file system (the path must exist).
    QString linuxPath(const QString &windowsPath) const;
    // Makes a drive letter stand for a Linux folder.
    bool mapDrive(QChar letter, const QString &folder) const;

    // Runs a Windows program and waits until it and every process it started have ended; its exit
    // code, or -1 if it did not end in time.
    int run(const QString &program, const QStringList &arguments = {}, int timeoutMs = 120000);

private:
    bool waitForServer(int timeoutMs);

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    QString failure_;
};

// Whether a missing Windows build is a failure rather than a test left out: in CI, and under
// ./test.sh, which builds it first. A plain ctest of a Linux build reports the Wine tests as skipped.
bool windowsBookRequired();

} // namespace tivak::test
