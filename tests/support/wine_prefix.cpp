// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace tivak::test {

WinePrefix::WinePrefix(const QProcessEnvironment &environment) : environment_(environment)
{
    for (const char *tool : {"wine", "wineserver", "wineboot"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            failure_ = QStringLiteral("%1 is not installed").arg(tool);
            return;
        }
    }
    if (!folder_.isValid()) {
        failure_ = "cannot make a folder for the Wine prefix";
        return;
    }
    environment_.insert("WINEPREFIX", folder_.path());
    environment_.insert("WINEARCH", "win64");
    environment_.insert("WINEDEBUG", "-all");
    // Neither the .NET nor the HTML engine: Wine would offer to download them.
    environment_.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    if (run("wineboot", {"--init"}, 180000) != 0)
        failure_ = "wineboot could not make the prefix";
}

WinePrefix::~WinePrefix()
{
    if (!folder_.isValid())
        return;
    QProcess server;
    server.setProcessEnvironment(environment_);
    server.start("wineserver", {"--kill"});
    server.waitForFinished(10000);
}

int WinePrefix::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start("wine", QStringList{program} + arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    // An installer or uninstaller may hand its work to a process of its own and end at once.
    if (!waitForServer(timeoutMs))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool WinePrefix::waitForServer(int timeoutMs)
{
    QProcess server;
    server.setProcessEnvironment(environment_);
    server.start("wineserver", {"--wait"});
    return server.waitForFinished(timeoutMs);
}

QString WinePrefix::linuxPath(const QString &windowsPath) const
{
    const QStringList parts = windowsPath.split('\\', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QDir dir(QDir(folder_.path()).filePath("dosdevices/" + parts.front().toLower()));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const auto found = std::find_if(names.begin(), names.end(), [&](const QString &name) {
            return name.compare(parts[i], Qt::CaseInsensitive) == 0;
        });
        if (found == names.end())
            return {};
        if (i + 1 == parts.size())
            return dir.filePath(*found);
        dir.setPath(dir.filePath(*found));
    }
    return dir.path();
}

bool WinePrefix::mapDrive(QChar letter, const QString &folder) const
{
    const QString link =
        QDir(folder_.path()).filePath(QStringLiteral("dosdevices/%1:").arg(letter.toLower()));
    QFile::remove(link);
    return QFile::link(folder, link);
}

bool windowsBookRequired()
{
    return qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("TIVAK_REQUIRE_WINDOWS");
}

} // namespace tivak::test
