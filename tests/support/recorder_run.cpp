// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder_run.h"

#include "child_process.h"
#include "own_book_folder.h"
#include "windows_path.h"

#include <QProcess>

namespace tivak::test {

QString RecorderFolders::bookAsSeen()
{
    return QString::fromStdString(installedLinuxFolders().bookData.string());
}

RecorderRun runRecorder(const RecorderFolders &folders, const QStringList &arguments,
                        const QProcessEnvironment &extra, int timeoutMs)
{
    QProcess recorder;
    stopsWithThisProcess(recorder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", folders.dataHome);
    environment.insert(extra);
    recorder.setProcessEnvironment(environment);
    recorder.setProcessChannelMode(QProcess::MergedChannels);
    recorder.start("unshare", withOwnBookFolders(folders.mount, folders.book,
                                                 QStringLiteral(TIVAK_RECORDER), arguments));
    RecorderRun run;
    run.finished = recorder.waitForFinished(timeoutMs);
    if (!run.finished)
        stop(recorder);
    run.exitCode = recorder.exitStatus() == QProcess::NormalExit ? recorder.exitCode() : -1;
    run.output = QString::fromLocal8Bit(recorder.readAll());
    return run;
}

} // namespace tivak::test
