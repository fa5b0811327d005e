// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue.h"
#include "clip_files.h"
#include "tone_clip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <unistd.h>

using namespace tivak;
using namespace tivak::test;

namespace {

constexpr int aptTimeoutMs = 10 * 60 * 1000;
const QString bookFolder = "/usr/share/tivak";
// Clips the family has not recorded: silent once the set is in, whatever the packages do.
const QStringList notRecorded{"3.3.m4a", "5.4.m4a", "6.5.m4a", "8.2.m4a"};

// Runs a command to its end; on failure, says why with the end of its output.
bool run(const QString &program, const QStringList &arguments, QString &failure,
         QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(aptTimeoutMs);
    if (!finished)
        process.kill();
    process.waitForFinished(2000);
    const QString said = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = said;
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    const QStringList lines = said.split('\n');
    failure = program + ' ' + arguments.join(' ') + " failed:\n" +
              lines.mid(std::max(0, int(lines.size()) - 30)).join('\n');
    return false;
}

} // namespace

// Nothing of a family's is lost on a Debian system: in a fresh, minimal Debian 12 (a throw-away
// root) the three packages are installed with apt, the family's set is put into the book with
// tivak-recorder as root (so without pkexec), and then the book's packages are upgraded to a
// higher version, reinstalled, removed and installed again. Every time, each of the family's
// clips is byte for byte what they recorded, no demo clip is under a clip's name beside them,
// and a clip they did not record stays silent. Taking the set out then brings the demo set back,
// as the package has it, with no diversion left.
class RecorderPackageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *tool : {"debootstrap", "unshare", "chroot", "flock", "ffmpeg", "dpkg-deb"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(QStringLiteral("NOT RUN: %1 is not installed").arg(tool)));
        if (geteuid() != 0)
            QSKIP("NOT RUN: installing into a throw-away root needs root");
        QVERIFY(scratch_.isValid());

        const QDir packages(QStringLiteral(TIVAK_PACKAGE_FOLDER));
        for (const char *name : {"tivak", "tivak-demo-recordings", "tivak-recorder"}) {
            const QStringList found =
                packages.entryList({QStringLiteral("%1_1.0.0_*.deb").arg(name)}, QDir::Files);
            QVERIFY2(found.size() == 1, qPrintable(packages.path() + " should hold one " + name));
            packages_[name] = packages.filePath(found.front());
        }
        // The same packages at a higher version, as an upgrade brings them.
        QString failure;
        for (const char *name : {"tivak", "tivak-demo-recordings"}) {
            const QString unpacked = scratch_.filePath(QStringLiteral("%1-1.0.1").arg(name));
            const QString upgrade = scratch_.filePath(
                QFileInfo(packages_[name]).fileName().replace("_1.0.0_", "_1.0.1_"));
            QVERIFY2(run("dpkg-deb", {"--raw-extract", packages_[name], unpacked}, failure),
                     qPrintable(failure));
            QVERIFY2(run("sed",
                         {"-i", "s/^Version: 1.0.0$/Version: 1.0.1/", unpacked + "/DEBIAN/control"},
                         failure),
                     qPrintable(failure));
            QVERIFY2(run("dpkg-deb", {"--root-owner-group", "--build", unpacked, upgrade}, failure),
                     qPrintable(failure));
            upgrades_[name] = upgrade;
        }
        // The demo clips as the package has them.
        const QString demo = scratch_.filePath("demo");
        QVERIFY2(run("dpkg-deb", {"--extract", packages_["tivak-demo-recordings"], demo}, failure),
                 qPrintable(failure));
        for (const QString &clip : allClips()) {
            demo_[clip] = bytesOf(demo + bookFolder + '/' + clip);
            QVERIFY2(!demo_[clip].isEmpty(), qPrintable(clip));
        }
        // The family's recordings: two tones, taken in turn, none of them a demo clip.
        for (const double hertz : {330.0, 392.0}) {
            const QString file = scratch_.filePath(QStringLiteral("%1.m4a").arg(hertz));
            QVERIFY(writeToneClip(file, {{hertz, 0.6}}));
            tones_ << bytesOf(file);
        }
        const QStringList clips = allClips();
        for (qsizetype i = 0; i < clips.size(); ++i)
            if (!notRecorded.contains(clips[i]))
                family_[clips[i]] = tones_.at(i % 2);

        root_ = scratch_.filePath("root");
        QVERIFY2(run(rootScript(), {"make", root_}, failure), qPrintable(failure));
    }

    void familySetPutIn()
    {
        apt({"install", "-y", "-q", "--no-install-recommends", inRoot(packages_["tivak"]),
             inRoot(packages_["tivak-demo-recordings"]), inRoot(packages_["tivak-recorder"])});
        const QString family = root_ + "/root/.local/share/tivak-recorder";
        QVERIFY(QDir().mkpath(family));
        for (auto it = family_.begin(); it != family_.end(); ++it) {
            QFile clip(family + '/' + it.key());
            QVERIFY(clip.open(QIODevice::WriteOnly) && clip.write(it.value()) == it->size());
        }
        recorder("--put-in-book");
        QVERIFY(!QTest::currentTestFailed());
        verifyFamilySet("put in", true);

        // Every clip name is diverted, the ones not recorded too: a later demo package puts
        // nothing under any of them.
        QString diversions;
        QString failure;
        QVERIFY2(run(rootScript(), {"run", root_, "dpkg-divert", "--list", bookFolder + "/*"},
                     failure, &diversions),
                 qPrintable(failure));
        for (const QString &clip : allClips())
            QVERIFY2(diversions.contains(QStringLiteral("local diversion of %1/%2 to %1/%2.distrib")
                                             .arg(bookFolder, clip)),
                     qPrintable(clip + " is not diverted:\n" + diversions));
    }

    void upgraded()
    {
        apt({"install", "-y", "-q", "--no-install-recommends", inRoot(upgrades_["tivak"]),
             inRoot(upgrades_["tivak-demo-recordings"])});
        QCOMPARE(versionOf("tivak-demo-recordings"), QString("1.0.1"));
        QCOMPARE(versionOf("tivak"), QString("1.0.1"));
        verifyFamilySet("upgraded", true);
    }

    void reinstalled()
    {
        apt({"install", "-y", "-q", "--reinstall", inRoot(upgrades_["tivak"]),
             inRoot(upgrades_["tivak-demo-recordings"])});
        verifyFamilySet("reinstalled", true);
    }

    void removedAndPurged()
    {
        apt({"remove", "-y", "-q", "tivak", "tivak-demo-recordings"});
        verifyFamilySet("removed", false);
        // Packages installed from files are known to dpkg alone once removed.
        QString failure;
        QVERIFY2(run(rootScript(),
                     {"run", root_, "dpkg", "--purge", "tivak", "tivak-demo-recordings"}, failure),
                 qPrintable(failure));
        verifyFamilySet("purged", false);
        QCOMPARE(versionOf("tivak-demo-recordings"), QString());
    }

    void takenOutTheDemoSetIsBack()
    {
        apt({"install", "-y", "-q", "--no-install-recommends", inRoot(upgrades_["tivak"]),
             inRoot(upgrades_["tivak-demo-recordings"])});
        verifyFamilySet("installed again", true);

        recorder("--take-out-of-book");
        QVERIFY(!QTest::currentTestFailed());
        for (const QString &clip : allClips()) {
            QVERIFY2(bytesOf(root_ + bookFolder + '/' + clip) == demo_[clip],
                     qPrintable(clip + " is not the demo clip again"));
            QVERIFY2(!QFileInfo::exists(root_ + bookFolder + '/' + clip + ".distrib"),
                     qPrintable(clip));
        }
        QVERIFY(!QFileInfo::exists(root_ + bookFolder + "/tivak-recorder-set.json"));
        QString diversions;
        QString failure;
        QVERIFY2(run(rootScript(), {"run", root_, "dpkg-divert", "--list", bookFolder + "/*"},
                     failure, &diversions),
                 qPrintable(failure));
        QVERIFY2(diversions.trimmed().isEmpty(), qPrintable(diversions));
        // dpkg finds every file of the demo package as it installed it.
        QVERIFY2(run(rootScript(), {"run", root_, "dpkg", "--verify", "tivak-demo-recordings"},
                     failure, &diversions) &&
                     diversions.trimmed().isEmpty(),
                 qPrintable(failure + diversions));
        // The family's own folder is as they left it.
        for (auto it = family_.begin(); it != family_.end(); ++it)
            QCOMPARE(bytesOf(root_ + "/root/.local/share/tivak-recorder/" + it.key()), it.value());
    }

private:
    static QString rootScript() { return QStringLiteral(TIVAK_THROWAWAY_ROOT_SCRIPT); }

    // A package copied into the root's /tmp, as apt inside it sees it.
    QString inRoot(const QString &package)
    {
        const QString name = "/tmp/" + QFileInfo(package).fileName();
        QFile::remove(root_ + name);
        QFile::copy(package, root_ + name);
        return name;
    }

    void apt(const QStringList &arguments)
    {
        QString failure;
        QVERIFY2(run(rootScript(),
                     QStringList{"apt", root_} + arguments +
                         QStringList{"-o", "Dpkg::Options::=--force-unsafe-io"},
                     failure),
                 qPrintable(failure));
    }

    // Runs the installed recorder in the root as root, as an administrator would.
    void recorder(const QString &option)
    {
        QString failure;
        QString output;
        QVERIFY2(run(rootScript(),
                     {"run", root_, "env", "-i", "HOME=/root", "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                      "tivak-recorder", option},
                     failure, &output),
                 qPrintable(failure));
        qInfo("%s", qPrintable(output));
    }

    QString versionOf(const QString &package)
    {
        QString version;
        QString failure;
        run(rootScript(),
            {"run", root_, "dpkg-query", "-W", "-f=${db:Status-Abbrev}${Version}", package},
            failure, &version);
        return version.startsWith("ii ") ? version.mid(3).trimmed() : QString();
    }

    // Each recorded clip is the family's, byte for byte; a clip not recorded is silent; the demo
    // set, while its package is installed, is aside under the diverted names.
    void verifyFamilySet(const char *after, bool demoInstalled)
    {
        for (const QString &clip : allClips()) {
            const QString path = root_ + bookFolder + '/' + clip;
            if (family_.contains(clip))
                QVERIFY2(
                    bytesOf(path) == family_[clip],
                    qPrintable(QStringLiteral("%1 is not the family's once %2").arg(clip, after)));
            else
                QVERIFY2(!QFileInfo::exists(path),
                         qPrintable(QStringLiteral("%1 sounds once %2").arg(clip, after)));
            if (demoInstalled)
                QVERIFY2(bytesOf(path + ".distrib") == demo_[clip],
                         qPrintable(
                             QStringLiteral("the demo %1 is not aside once %2").arg(clip, after)));
            else
                QVERIFY2(
                    !QFileInfo::exists(path + ".distrib"),
                    qPrintable(QStringLiteral("the demo %1 is left once %2").arg(clip, after)));
        }
    }

    QTemporaryDir scratch_;
    QString root_;
    QMap<QString, QString> packages_;
    QMap<QString, QString> upgrades_;
    QMap<QString, QByteArray> demo_;
    QMap<QString, QByteArray> family_;
    QList<QByteArray> tones_;
};

QTEST_GUILESS_MAIN(RecorderPackageTest)
#include "recorder_package_test.moc"
