// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_probe.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTest>

namespace tivak::test {

namespace {
// A step is a call that hands its command over; the time is for Wine to start the probe, on a
// busy machine.
constexpr int stepTimeoutMs = 30000;
} // namespace

MfProbe::MfProbe(const WinePrefix &wine, const QString &program, const QString &profile)
{
    process_.setProcessEnvironment(environment(wine));
    process_.start("wine", {program, profile, "-"});
}

MfProbe::~MfProbe()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    if (QTest::currentTestFailed())
        qWarning("the player's log:\n%s", log().constData());
}

std::optional<MfProbe::Step> MfProbe::take(const QString &step)
{
    if (process_.state() == QProcess::NotRunning && !process_.waitForStarted(stepTimeoutMs))
        return std::nullopt;
    process_.write(step.toUtf8() + '\n');
    const QByteArray name = step.section(':', 0, 0).toUtf8();
    const QDeadlineTimer deadline(stepTimeoutMs);
    while (!deadline.hasExpired()) {
        while (process_.canReadLine()) {
            const QList<QByteArray> call = process_.readLine().trimmed().split(' ');
            if (call.size() == 2 && call[0] == name)
                return Step{Clock::now(), std::chrono::microseconds(call[1].toLongLong())};
        }
        readLog();
        if (process_.state() == QProcess::NotRunning)
            return std::nullopt;
        process_.waitForReadyRead(50);
    }
    return std::nullopt;
}

bool MfProbe::finish()
{
    process_.closeWriteChannel();
    const bool ended = process_.waitForFinished(stepTimeoutMs);
    readLog();
    if (ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0)
        return true;
    qWarning("the probe %s",
             ended ? qPrintable(QStringLiteral("ended with status %1").arg(process_.exitCode()))
                   : "did not end");
    return false;
}

bool MfProbe::waitForLog(const QByteArray &message, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(message)) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return false;
        process_.waitForReadyRead(100);
    }
    return true;
}

QByteArray MfProbe::log()
{
    readLog();
    return debugOutput_;
}

void MfProbe::readLog()
{
    process_.setReadChannel(QProcess::StandardError);
    QByteArray lines;
    while (process_.canReadLine())
        lines += process_.readLine();
    debugOutput_ += debugOutput(lines);
    process_.setReadChannel(QProcess::StandardOutput);
}

// Wine keeps the variables that start with QT_ for itself and hands WINEQT_ ones on without the
// WINE.
QProcessEnvironment MfProbe::environment(const WinePrefix &wine)
{
    QProcessEnvironment environment = wine.environment();
    environment.insert("WINEQT_LOGGING_RULES", "tivak.playback.debug=true");
    environment.insert("WINEDEBUG", "-all,warn+seh");
    return environment;
}

// Wine writes each OutputDebugString as a line of its own, as a warning of its exceptions channel:
// warn:seh:OutputDebugStringA "message\n", escaped as C strings are.
QByteArray MfProbe::debugOutput(const QByteArray &wineErrors)
{
    static const QRegularExpression debugString(
        QStringLiteral("OutputDebugString\\w*\\s+\"(.*)\""));
    QByteArray messages;
    for (const QByteArray &line : wineErrors.split('\n')) {
        const QRegularExpressionMatch match = debugString.match(QString::fromUtf8(line));
        if (match.hasMatch())
            messages += match.captured(1).replace("\\n", "").replace("\\\\", "\\").toUtf8() + '\n';
    }
    return messages;
}

} // namespace tivak::test
