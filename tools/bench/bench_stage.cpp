// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench_stage.h"

#include "own_install_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace tivak::bench {

namespace {
constexpr int twipsPerPixel = 15;
} // namespace

BenchStage::BenchStage()
{
    if (QStandardPaths::findExecutable("unshare").isEmpty() || geteuid() != 0) {
        failure_ = "the program is given its own /mnt through a mount namespace, which needs root "
                   "and unshare";
        return;
    }
    if (!mount_.isValid() || !runtime_.isValid()) {
        failure_ = "cannot make a folder for the clips";
        return;
    }
    desktop_ = std::make_unique<test::DesktopSession>();
    if (!desktop_->isRunning()) {
        failure_ = "no virtual display: " + desktop_->failure();
        return;
    }
    sound_ = std::make_unique<test::SoundServer>();
    if (!sound_->isRunning())
        failure_ = "no sound server: " + sound_->failure();
}

QString BenchStage::display() const
{
    return desktop_->environment().value("DISPLAY");
}

bool BenchStage::writeClip(const QString &relativePath, const std::vector<test::Tone> &tones,
                           bool withVideo) const
{
    const QString path = QDir(mount_.path()).filePath(relativePath);
    return QDir().mkpath(QFileInfo(path).path()) && test::writeToneClip(path, tones, withVideo);
}

namespace {
constexpr char introPath[] = "c/Program files (x86)/Tivak/2020.mp4";
} // namespace

bool BenchStage::writeIntro(double seconds, double hertz) const
{
    return writeClip(introPath, {{hertz, seconds}}, true);
}

bool BenchStage::removeIntro() const
{
    const QString path = QDir(mount_.path()).filePath(introPath);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void BenchStage::launch(QProcess &process, const QString &program,
                        const QProcessEnvironment &also, const QStringList &arguments) const
{
    QProcessEnvironment environment = desktop_->environment();
    for (const QString &name : also.keys())
        environment.insert(name, also.value(name));
    environment.insert("XDG_RUNTIME_DIR", runtime_.path()); // Qt wants one, private to its user
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("unshare", test::withOwnInstallFolders(mount_.path(), program, arguments));
    process.waitForStarted();
}

bool BenchStage::letSinkIdle() const
{
    QProcess pactl;
    pactl.start("pactl", {"list", "sink-inputs"});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return false;
    // One block a stream, with the process that plays it among its properties:
    // application.name = "tivak-test-silence" ... application.process.id = "1234". That process is
    // the sound server's helper, started by this one; pactl cannot end a stream itself.
    const QRegularExpression processId(R"re(application\.process\.id = "(\d+)")re");
    for (const QString &stream : QString::fromUtf8(pactl.readAllStandardOutput())
                                     .split("Sink Input #", Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch player = processId.match(stream);
        if (stream.contains("tivak-test-silence") && player.hasMatch())
            ::kill(pid_t(player.captured(1).toInt()), SIGTERM);
    }
    QThread::msleep(500); // the output slows to its idle pace
    return true;
}

bool BenchStage::wakeSink() const
{
    return sound_->start();
}

std::optional<test::DesktopSession::Window> BenchStage::waitForStartScreen() const
{
    if (!desktop_->waitForWindow("Form9", 20000))
        return std::nullopt;
    std::optional<test::DesktopSession::Window> start;
    const bool maximised = QTest::qWaitFor(
        [&] {
            start = desktop_->visibleWindow("Form9");
            return start && start->maximised;
        },
        5000);
    return maximised ? start : std::nullopt;
}

int runOnStage(int argc, char **argv, const char *benchmark,
               const std::function<int(const BenchStage &)> &run)
{
    const QCoreApplication app(argc, argv);
    const BenchStage stage;
    if (!stage.isReady())
        return failed(benchmark, stage.failure());
    return run(stage);
}

int failed(const char *benchmark, const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", benchmark, qPrintable(why));
    return 1;
}

QPoint middleOnScreen(const Rect &rect, QPoint clientTopLeft)
{
    return clientTopLeft + QPoint((rect.left + rect.width / 2) / twipsPerPixel,
                                  (rect.top + rect.height / 2) / twipsPerPixel);
}

} // namespace tivak::bench
