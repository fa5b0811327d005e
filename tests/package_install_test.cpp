// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "book_tour.h"
#include "catalogue.h"
#include "desktop_session.h"
#include "sound_recording.h"
#include "sound_server.h"
#include "time_bounds.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <unistd.h>

using namespace tivak;
using namespace tivak::test;

namespace {

constexpr double heardDb = -45; // clearly above the silence of the null sink
constexpr int aptTimeoutMs = 8 * 60 * 1000;
constexpr const char *dataFolder = "usr/share/tivak";

QString rootScript()
{
    return QStringLiteral(TIVAK_THROWAWAY_ROOT_SCRIPT);
}

// Runs the throw-away root's script to its end; on failure, says why with the end of its output.
bool runScript(const QStringList &arguments, QString &failure)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(rootScript(), arguments);
    if (process.waitForFinished(aptTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    process.kill();
    process.waitForFinished(2000);
    const QStringList said = QString::fromLocal8Bit(process.readAll()).split('\n');
    failure = arguments.join(' ') + " failed:\n" +
              said.mid(std::max(0, int(said.size()) - 25)).join('\n');
    return false;
}

// Every file and folder that a package holds, as paths relative to the root.
QStringList contentsOf(const QString &package)
{
    QProcess contents;
    contents.start("sh", {"-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -t", package});
    contents.waitForFinished(20000);
    QStringList paths;
    for (QString path : QString::fromUtf8(contents.readAllStandardOutput()).split('\n')) {
        path.remove(QRegularExpression("^\\./|/$"));
        if (!path.isEmpty() && path != ".")
            paths << path;
    }
    return paths;
}

// Every file and folder under a folder, as paths relative to it.
QSet<QString> everythingUnder(const QString &folder)
{
    QSet<QString> paths;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.insert(base.relativeFilePath(it.next()));
    return paths;
}

// A recording's samples at a third of their rate, averaged in threes: 16 kHz is plenty for speech
// and makes the search below nine times quicker.
std::vector<float> atThirdRate(const float *samples, std::size_t count)
{
    std::vector<float> out(count / 3);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (samples[3 * i] + samples[3 * i + 1] + samples[3 * i + 2]) / 3;
    return out;
}

// The clip's sound as the sound server would mix it: mono, at the recording's rate.
std::vector<float> decodedClip(const QString &file)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", file, "-f", "f32le", "-ac", "1", "-ar",
                            QString::number(SoundRecording::sampleRate), "-"});
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    return atThirdRate(reinterpret_cast<const float *>(bytes.constData()),
                       std::size_t(bytes.size()) / sizeof(float));
}

// How closely the recording holds the clip somewhere between two times: the highest normalised
// cross-correlation over every offset. The clip alone gives 1; any other sound, or the clip mixed
// with something as loud as itself, much less.
double bestMatch(const SoundRecording &heard, const std::vector<float> &clip, double from,
                 double to)
{
    const auto start = std::size_t(std::max(0.0, from) * SoundRecording::sampleRate);
    const auto end = std::min(heard.samples().size(),
                              std::size_t(to * SoundRecording::sampleRate) + 3 * clip.size());
    if (clip.empty() || end <= start)
        return 0;
    const std::vector<float> recording = atThirdRate(heard.samples().data() + start, end - start);
    const double clipEnergy = std::inner_product(clip.begin(), clip.end(), clip.begin(), 0.0);
    double best = 0;
    for (std::size_t offset = 0; offset + clip.size() <= recording.size(); ++offset) {
        const auto window = recording.begin() + std::ptrdiff_t(offset);
        const double energy =
            std::inner_product(window, window + std::ptrdiff_t(clip.size()), window, 0.0);
        if (energy <= 0)
            continue;
        const double product = std::inner_product(clip.begin(), clip.end(), window, 0.0);
        best = std::max(best, product / std::sqrt(clipEnergy * energy));
    }
    return best;
}

} // namespace

// The Debian packages as a person meets them: both installed with apt into a fresh, minimal
// Debian 12 (a throw-away root), the book started there as an ordinary user with the command of
// its desktop entry, shown on a virtual display and heard through a private sound server. Then
// both removed again.
class PackageInstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *tool : {"debootstrap", "unshare", "chroot", "flock", "ffmpeg"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(QStringLiteral("NOT RUN: %1 is not installed").arg(tool)));
        if (geteuid() != 0)
            QSKIP("NOT RUN: installing into a throw-away root needs root");

        const QDir packages(QStringLiteral(TIVAK_PACKAGE_FOLDER));
        for (const char *pattern : {"tivak_*.deb", "tivak-demo-recordings_*.deb"}) {
            const QStringList found = packages.entryList({pattern}, QDir::Files);
            QVERIFY2(found.size() == 1,
                     qPrintable(packages.path() + " should hold one " + pattern));
            packages_ << packages.filePath(found.front());
        }

        QVERIFY(scratch_.isValid());
        root_ = scratch_.filePath("root");
        QString failure;
        QVERIFY2(runScript({"make", root_}, failure), qPrintable(failure));
        before_ = everythingUnder(root_);
    }

    void bothPackagesInstalledTheBookSpeaks()
    {
        // As a person would, with apt and nothing else. Recommended packages are left out: what
        // the book needs to be seen and heard has to be among its dependencies.
        QStringList install{"apt",     root_,
                            "install", "-y",
                            "-q",      "--no-install-recommends",
                            "-o",      "Dpkg::Options::=--force-unsafe-io"};
        for (const QString &package : packages_) {
            const QString inRoot = "/tmp/" + QFileInfo(package).fileName();
            QVERIFY(QFile::copy(package, root_ + inRoot));
            install << inRoot;
        }
        QString failure;
        QVERIFY2(runScript(install, failure), qPrintable(failure));
        for (const QString &package : packages_)
            QFile::remove(root_ + "/tmp/" + QFileInfo(package).fileName());
        installed_ = everythingUnder(root_) - before_;

        // The command of the menu entry, run as an ordinary user with a clean environment.
        QSettings entry(root_ + "/usr/share/applications/org.tivak.tivak.desktop",
                        QSettings::IniFormat);
        const QString command = entry.value("Desktop Entry/Exec").toString();
        QVERIFY2(!command.isEmpty() && !command.contains(' '), qPrintable(command));

        DesktopSession desktop;
        if (!desktop.isRunning())
            QFAIL(qPrintable("no virtual display: " + desktop.failure()));
        SoundServer sound;
        if (!sound.isRunning())
            QFAIL(qPrintable("no sound server: " + sound.failure()));
        QVERIFY(sound.startRecording());
        BookTour tour(desktop, scratch_.filePath("screens"));
        // The sound server's socket is shown in the root as /tmp/socket (see the script).
        qputenv("TIVAK_ROOT_SOCKET", qgetenv("PULSE_SERVER").mid(int(qstrlen("unix:"))));
        const bool started = tour.start(
            rootScript(),
            {"run", root_, "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env",
             "-i", "DISPLAY=" + desktop.environment().value("DISPLAY"), "HOME=/tmp",
             "PULSE_SERVER=unix:/tmp/socket", "PATH=/usr/local/bin:/usr/bin:/bin", command});
        qunsetenv("TIVAK_ROOT_SOCKET"); // for this start only
        QVERIFY(started);
        const auto start = tour.startScreen(2 * shownWithinMs);
        QVERIFY2(start, qPrintable(tour.program().readAllStandardError()));
        // The intro plays from the start: nothing else could sound before the book is opened.
        QVERIFY2(sound.waitUntilRecorded(
                     [](const SoundRecording &heard) {
                         const std::optional<double> first = heard.firstSound(0.0, heardDb);
                         return first && heard.duration() > *first + 2.5;
                     },
                     heardWithinMs),
                 "the intro is not heard");
        const auto bookOpenedAt = BookTour::Clock::now();
        const auto page = tour.openBook();
        QVERIFY(page);
        const catalogue::HotspotEntry &speaker = catalogue::hotspots(1).front();
        const auto pressedAt = tour.pressSpeaker(1, speaker.control, *page);
        // A clip a loaded machine starts a second or two late is heard before the book ends.
        QThread::msleep(4000);
        QVERIFY(tour.quitWith("Return"));
        QVERIFY(tour.program().waitForFinished(shownWithinMs));
        QCOMPARE(tour.program().exitCode(), 0);

        const SoundRecording heard = sound.stopRecording();
        const double opened = heard.secondsAt(bookOpenedAt);
        // The speaker plays its demo recording, over the intro.
        const QString clipName =
            QString::fromUtf8(speaker.clip.data(), qsizetype(speaker.clip.size()));
        const std::vector<float> clip = decodedClip(root_ + "/" + dataFolder + "/" + clipName);
        QVERIFY2(!clip.empty(), "the demo recording cannot be decoded");
        const double pressed = heard.secondsAt(pressedAt);
        const double match = bestMatch(heard, clip, pressed - 0.05, pressed + 2.5);
        // Before the book was opened, only the intro was heard: the same measure finds no clip.
        const double clipSeconds = double(clip.size()) / (SoundRecording::sampleRate / 3);
        const double before = bestMatch(heard, clip, opened - 2.5, opened - clipSeconds);
        qInfo("what was heard matches %s by %.2f after its speaker was pressed, by %.2f before",
              qPrintable(clipName), match, before);
        QVERIFY2(match > 0.5, qPrintable(QString::number(match)));
        QVERIFY2(before < 0.3, qPrintable(QString::number(before)));
    }

    void bothPackagesRemovedNothingIsLeft()
    {
        QVERIFY2(!installed_.isEmpty(), "the packages were not installed");
        QString failure;
        QVERIFY2(runScript({"apt", root_, "remove", "-y", "-q", "tivak", "tivak-demo-recordings"},
                           failure),
                 qPrintable(failure));
        QVERIFY2(runScript({"run", root_, "sh", "-c",
                            "! dpkg-query -W -f='${db:Status-Abbrev} ${Package}\\n' tivak "
                            "tivak-demo-recordings 2>/dev/null | grep -v '^un '"},
                           failure),
                 qPrintable("dpkg still knows the packages: " + failure));

        // Of what the two packages and their dependencies brought, nothing of the book's is left:
        // none of the packages' files or folders (but for folders that were there before, or that
        // a dependency holds as well), and nothing else that names the book.
        QSet<QString> ours;
        for (const QString &package : packages_)
            for (const QString &path : contentsOf(package))
                ours.insert(path);
        QVERIFY(ours.contains("usr/bin/tivak") && ours.contains(QString(dataFolder) + "/2020.mp4"));
        QStringList left;
        for (const QString &path : everythingUnder(root_) & installed_)
            if ((ours.contains(path) || path.contains("tivak")) && !heldByAnotherPackage(path))
                left << path;
        left.sort();
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
    }

private:
    // Whether the path is a folder that an installed package holds.
    bool heldByAnotherPackage(const QString &path) const
    {
        QString failure;
        return QFileInfo(QDir(root_).filePath(path)).isDir() &&
               runScript({"run", root_, "dpkg-query", "--search", '/' + path}, failure);
    }

    QTemporaryDir scratch_;
    QString root_;
    QStringList packages_;
    QSet<QString> before_;
    QSet<QString> installed_;
};

QTEST_GUILESS_MAIN(PackageInstallTest)
#include "package_install_test.moc"
