// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dpkg_diversion.h"

#include <QProcess>
#include <QStandardPaths>

namespace tivak::recorder {

namespace {

// The helper runs as root: dpkg's tools are taken from the system's own folders, never from the
// PATH of whoever started it.
const QStringList systemFolders{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                QStringLiteral("/sbin"), QStringLiteral("/bin")};

constexpr int dpkgTimeoutMs = 120 * 1000;

} // namespace

DpkgDiversion::DpkgDiversion(QString divert, QString query)
    : divert_(std::move(divert)), query_(std::move(query))
{}

std::optional<DpkgDiversion> DpkgDiversion::find()
{
    QString divert = QStandardPaths::findExecutable(QStringLiteral("dpkg-divert"), systemFolders);
    QString query = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"), systemFolders);
    if (divert.isEmpty() || query.isEmpty())
        return std::nullopt;
    return DpkgDiversion(std::move(divert), std::move(query));
}

bool DpkgDiversion::run(const QString &program, const QStringList &arguments, QString *said) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(dpkgTimeoutMs);
    if (said)
        *said = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DpkgDiversion::isDiverted(const QString &path) const
{
    QString package;
    return run(divert_, {QStringLiteral("--listpackage"), path}, &package) &&
           package == QLatin1String("LOCAL");
}

bool DpkgDiversion::isPackaged(const QString &path) const
{
    QString owners;
    if (!run(query_, {QStringLiteral("--search"), path}, &owners))
        return false;
    for (const QString &line : owners.split('\n'))
        if (!line.startsWith(QLatin1String("diversion ")) &&
            line.endsWith(QLatin1String(": ") + path))
            return true;
    return false;
}

bool DpkgDiversion::divert(const QString &path, QString *failure) const
{
    return run(divert_,
               {QStringLiteral("--local"), QStringLiteral("--rename"), QStringLiteral("--divert"),
                path + QLatin1String(suffix), QStringLiteral("--add"), path},
               failure);
}

bool DpkgDiversion::undivert(const QString &path, QString *failure) const
{
    return run(divert_,
               {QStringLiteral("--local"), QStringLiteral("--rename"), QStringLiteral("--divert"),
                path + QLatin1String(suffix), QStringLiteral("--remove"), path},
               failure);
}

} // namespace tivak::recorder
