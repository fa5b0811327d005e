// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "privileged_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>
#include <memory>

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h's types first.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace tivak::recorder {

QStringList PrivilegedHelper::arguments(Task task, const QString &familyFolder,
                                        const QStringList &clips)
{
    if (task == Task::Remove)
        return {QStringLiteral("--") + QLatin1String(removeOption)};
    return QStringList{QStringLiteral("--") + QLatin1String(installOption),
                       QDir::toNativeSeparators(familyFolder)} +
           clips;
}

#ifdef _WIN32

namespace {

QString quoted(const QString &argument)
{
    // Arguments as CommandLineToArgvW reads them back; clip names and folders hold no quotes.
    return argument.contains(' ') ? '"' + argument + '"' : argument;
}

} // namespace

InstallOutcome PrivilegedHelper::run(Task task, const QString &familyFolder,
                                     const QStringList &clips)
{
    InstallOutcome outcome;
    QStringList parts;
    for (const QString &argument : arguments(task, familyFolder, clips))
        parts << quoted(argument);
    const std::wstring program =
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString();
    const std::wstring parameters = parts.join(' ').toStdWString();
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"runas";
    execute.lpFile = program.c_str();
    execute.lpParameters = parameters.c_str();
    execute.nShow = SW_HIDE;
    if (!ShellExecuteExW(&execute) || !execute.hProcess) {
        const DWORD error = GetLastError();
        outcome.lines << (error == ERROR_CANCELLED
                              ? QStringLiteral("Windows was not allowed to make the change")
                              : QStringLiteral("The helper could not be started (Windows error %1)")
                                    .arg(error));
        return outcome;
    }
    WaitForSingleObject(execute.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(execute.hProcess, &code);
    CloseHandle(execute.hProcess);
    outcome.succeeded = code == 0;
    outcome.lines << (outcome.succeeded ? QStringLiteral("Done")
                                        : QStringLiteral("The helper could not make the change"));
    return outcome;
}

#else

InstallOutcome PrivilegedHelper::run(Task task, const QString &familyFolder,
                                     const QStringList &clips)
{
    InstallOutcome outcome;
    const QString self = QCoreApplication::applicationFilePath();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0) {
        helper.start(self, arguments(task, familyFolder, clips));
    } else {
        // pkexec runs only what a polkit action names, by its full path.
        const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        if (pkexec.isEmpty()) {
            outcome.lines << QStringLiteral("pkexec is not installed: it asks for the right to "
                                            "change the book's folder (Debian package pkexec)");
            return outcome;
        }
        helper.start(pkexec, QStringList{self} + arguments(task, familyFolder, clips));
    }
    if (!helper.waitForStarted(-1) || !helper.waitForFinished(-1)) {
        outcome.lines
            << QStringLiteral("The helper could not be started: %1").arg(helper.errorString());
        return outcome;
    }
    const QString said = QString::fromLocal8Bit(helper.readAll()).trimmed();
    if (!said.isEmpty())
        outcome.lines = said.split('\n');
    // pkexec's own codes: 126 when the person said no, 127 when it could not ask.
    if (helper.exitCode() == 126 && geteuid() != 0)
        outcome.lines << QStringLiteral("You were not allowed to change the book's folder");
    else if (helper.exitCode() == 127 && geteuid() != 0)
        outcome.lines << QStringLiteral("No one could be asked for the right to change the book's "
                                        "folder");
    outcome.succeeded = helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
    return outcome;
}

#endif

QFuture<InstallOutcome> PrivilegedHelper::start(Task task, const QString &familyFolder,
                                                const QStringList &clips)
{
    auto promise = std::make_shared<QPromise<InstallOutcome>>();
    promise->start();
    QFuture<InstallOutcome> future = promise->future();
    QThreadPool::globalInstance()->start([promise, task, familyFolder, clips] {
        promise->addResult(run(task, familyFolder, clips));
        promise->finish();
    });
    return future;
}

} // namespace tivak::recorder
