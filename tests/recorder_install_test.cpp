// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue.h"
#include "child_process.h"
#include "clip_files.h"
#include "own_book_folder.h"
#include "recorder_run.h"
#include "tone_clip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivak;
using namespace tivak::test;

namespace {

// Every entry of a folder with its bytes (a symbolic link as its target, a folder as "<folder>").
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        contents[entry.fileName()] = entry.isSymLink() ? "-> " + entry.symLinkTarget().toUtf8()
                                     : entry.isDir()   ? QByteArray("<folder>")
                                                       : bytesOf(entry.filePath());
    }
    return contents;
}

const QStringList familyClips{"2020.mp4", "1.1.M4a", "2.3.m4a", "4.5.m4a", "8.3.m4a"};

} // namespace

// The recorder's privileged helper, the real program run as root in a mount namespace whose book
// data folder is the test's (on this build /usr/local/share/tivak, which no package owns: the
// demo clips there are set aside by renaming). It puts a family's set into the book and takes it
// out again, refuses what it must not read or copy, and leaves whole files when killed midway.
class RecorderInstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("unshare").isEmpty() || geteuid() != 0)
            QSKIP("NOT RUN: the recorder is given its own book folder through a mount "
                  "namespace, which needs root and unshare");
        QVERIFY(clips_.isValid());
        QVERIFY(writeToneClip(clips_.filePath("demo.m4a"), {{550, 0.5}}));
        QVERIFY(writeToneClip(clips_.filePath("family.m4a"), {{330, 0.7}}));
        QVERIFY(writeToneClip(clips_.filePath("newer.m4a"), {{392, 0.4}}));
        QVERIFY(writeToneClip(clips_.filePath("tone.wav"), {{330, 0.7}}, false, Wrapping::Wav));
        demo_ = bytesOf(clips_.filePath("demo.m4a"));
        family_ = bytesOf(clips_.filePath("family.m4a"));
        QVERIFY(!demo_.isEmpty() && !family_.isEmpty() && demo_ != family_);
    }

    void init()
    {
        scratch_ = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch_->isValid());
        folders_ = {scratch_->filePath("mnt"), scratch_->filePath("book"),
                    scratch_->filePath("data")};
        for (const QString &folder : {folders_.mount, folders_.book, folders_.family()})
            QVERIFY(QDir().mkpath(folder));
        for (const QString &clip : allClips())
            QVERIFY(write(folders_.book + '/' + clip, demo_));
        for (const QString &clip : familyClips)
            QVERIFY(write(folders_.family() + '/' + clip, family_));
        QVERIFY(write(folders_.family() + "/notes.txt", "what to record next\n"));
    }

    void putInAndTakenOut()
    {
        const QMap<QString, QByteArray> familyBefore = contentsOf(folders_.family());
        const RecorderRun put = install();
        QVERIFY2(put.exitCode == 0, qPrintable(put.output));

        // The family's clips in the book, readable by everyone; every demo clip set aside, so
        // that the animals not recorded are silent rather than heard in another voice.
        for (const QString &clip : allClips()) {
            const QString path = folders_.book + '/' + clip;
            QCOMPARE(bytesOf(path + ".distrib"), demo_);
            if (familyClips.contains(clip)) {
                QVERIFY2(bytesOf(path) == family_, qPrintable(clip));
                struct stat status = {};
                QVERIFY(::lstat(QFile::encodeName(path).constData(), &status) == 0);
                QVERIFY(S_ISREG(status.st_mode));
                QCOMPARE(status.st_mode & 0777, mode_t(0644));
            } else {
                QVERIFY2(!QFileInfo::exists(path), qPrintable(clip + " still sounds the demo"));
            }
        }
        QVERIFY(!QFileInfo::exists(folders_.book + "/notes.txt"));
        QVERIFY(QFileInfo::exists(folders_.book + "/tivak-recorder-set.json"));

        const RecorderRun out = remove();
        QVERIFY2(out.exitCode == 0, qPrintable(out.output));
        QMap<QString, QByteArray> demoSet;
        for (const QString &clip : allClips())
            demoSet[clip] = demo_;
        QCOMPARE(contentsOf(folders_.book), demoSet);
        QCOMPARE(contentsOf(folders_.family()), familyBefore);
    }

    // A clip recorded again is put in over the family's earlier one, which is the family's own,
    // without setting it aside; the demo clip stays the one set aside.
    void putInAgain()
    {
        QCOMPARE(install().exitCode, 0);
        const QByteArray newer = bytesOf(clips_.filePath("newer.m4a"));
        QVERIFY(write(folders_.family() + "/1.1.M4a", newer));
        const RecorderRun again = install();
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QCOMPARE(bytesOf(folders_.book + "/1.1.M4a"), newer);
        QCOMPARE(bytesOf(folders_.book + "/1.1.M4a.distrib"), demo_);
        QVERIFY(!QFileInfo::exists(folders_.book + "/1.1.M4a.distrib-2"));
        QCOMPARE(remove().exitCode, 0);
        QCOMPARE(bytesOf(folders_.book + "/1.1.M4a"), demo_);
        QVERIFY(!QFileInfo::exists(folders_.book + "/1.1.M4a.distrib"));
    }

    // What is no longer byte for byte what the recorder put there is someone's: taking the set out
    // leaves it, and leaves the demo clip set aside rather than bring it back over it. Whatever
    // was in the folder under a clip's name before, the family's own or not, is set aside, never
    // written over.
    void whatIsNotOursStays()
    {
        const QByteArray own = "someone's own recording, by another program";
        QVERIFY(write(folders_.book + "/2.2.m4a", own));
        QCOMPARE(install().exitCode, 0);
        QCOMPARE(bytesOf(folders_.book + "/2.2.m4a.distrib"), own);

        const QByteArray changed = bytesOf(clips_.filePath("newer.m4a"));
        QVERIFY(write(folders_.book + "/1.1.M4a", changed));
        const RecorderRun out = remove();
        QVERIFY2(out.output.contains("1.1.M4a"), qPrintable(out.output));
        QCOMPARE(bytesOf(folders_.book + "/1.1.M4a"), changed);
        QCOMPARE(bytesOf(folders_.book + "/1.1.M4a.distrib"), demo_);
        QCOMPARE(bytesOf(folders_.book + "/2.2.m4a"), own);
        QCOMPARE(bytesOf(folders_.book + "/2.3.m4a"), demo_);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("setUp"); // run by sh in the family's folder
        QTest::addColumn<QStringList>("clips");
        QTest::addColumn<QString>("said");

        QTest::newRow("a symbolic link to /etc/shadow")
            << "rm 1.1.M4a && ln -s /etc/shadow 1.1.M4a" << QStringList{}
            << "1.1.M4a (lion) is a symbolic link";
        QTest::newRow("a symbolic link to a clip")
            << "rm 1.1.M4a && ln -s \"$CLIPS/family.m4a\" 1.1.M4a" << QStringList{}
            << "1.1.M4a (lion) is a symbolic link";
        QTest::newRow("a name that is no clip's")
            << "" << QStringList{"../../../etc/passwd"}
            << "\"../../../etc/passwd\" is not one of the book's clips";
        QTest::newRow("a clip's name in other letter case")
            << "cp 1.1.M4a 1.1.m4a" << QStringList{"1.1.m4a"}
            << "\"1.1.m4a\" is not one of the book's clips";
        QTest::newRow("notes under a clip's name")
            << "cp notes.txt 3.1.m4a" << QStringList{}
            << "3.1.m4a (dog) is not a clip the book can play: it ";
        QTest::newRow("a WAV file under a clip's name")
            << "cp \"$CLIPS/tone.wav\" 3.2.m4a" << QStringList{}
            << "3.2.m4a (cat) is not a clip the book can play: it is not AAC sound in an MPEG-4 "
               "file";
        QTest::newRow("someone else's file")
            << "cp 1.1.M4a 2.1.m4a && chown 65534 2.1.m4a" << QStringList{}
            << "2.1.m4a (wolf) belongs to someone else";
        QTest::newRow("a folder under a clip's name")
            << "mkdir 2.2.m4a" << QStringList{} << "2.2.m4a (fox) is not a file";
        QTest::newRow("a pipe under a clip's name")
            << "mkfifo 2.4.m4a" << QStringList{} << "2.4.m4a (hyena) is not a file";
    }

    // The whole set is refused, and nothing in the book's folder changes.
    void refused()
    {
        QFETCH(QString, setUp);
        QFETCH(QStringList, clips);
        QFETCH(QString, said);
        QProcess shell;
        shell.setWorkingDirectory(folders_.family());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CLIPS", clips_.path());
        shell.setProcessEnvironment(environment);
        shell.start("sh", {"-ec", setUp});
        QVERIFY(shell.waitForFinished(20000) && shell.exitCode() == 0);

        const QMap<QString, QByteArray> before = contentsOf(folders_.book);
        const RecorderRun run = install(clips);
        QVERIFY2(run.finished && run.exitCode != 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(said), qPrintable(run.output));
        QCOMPARE(contentsOf(folders_.book), before);
    }

    // Through pkexec, the files read are those of the user who asked.
    void readsOnlyTheAskingUsersFiles()
    {
        QProcessEnvironment asked;
        asked.insert("PKEXEC_UID", "65534");
        const RecorderRun refused = install({}, asked);
        QVERIFY2(refused.exitCode != 0 && refused.output.contains("belongs to someone else"),
                 qPrintable(refused.output));
        QVERIFY(QDir(folders_.book).entryList({"*.distrib"}, QDir::Files).isEmpty());
        for (const QString &clip : familyClips)
            QVERIFY(::chown(QFile::encodeName(folders_.family() + '/' + clip).constData(), 65534,
                            65534) == 0);
        const RecorderRun accepted = install({}, asked);
        QVERIFY2(accepted.exitCode == 0, qPrintable(accepted.output));
        QCOMPARE(bytesOf(folders_.book + "/1.1.M4a"), family_);
    }

    // Killed at any moment, the helper leaves every clip whole: the demo one or the family's,
    // and every demo clip still there under its name or set aside. A later run finishes the job,
    // and taking the set out brings the whole demo set back. A busy machine may let a whole
    // install slip between two kills; the set then goes in again, killed at other moments.
    void killedMidway()
    {
        for (const QString &clip : allClips())
            QVERIFY(write(folders_.family() + '/' + clip, family_));
        int partlyIn = 0;
        for (int round = 0; round < 3 && partlyIn == 0; ++round) {
            if (round > 0)
                takeOutWhole();
            killWhileInstalling(round, partlyIn);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(partlyIn > 0, "no kill came while the set was going in");
        takeOutWhole();
    }

private:
    // Starts the helper again and again, killing it after longer and longer delays, until one run
    // ends by itself; every kill leaves the clips whole. Counts the kills that came with the set
    // partly in. Each round starts at another delay, so that rounds are killed at other moments.
    void killWhileInstalling(int round, int &partlyIn)
    {
        int killed = 0;
        for (int delayMs = 10 + 3 * round;; delayMs += delayMs / 8 + 1) {
            QProcess helper;
            stopsWithThisProcess(helper);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_DATA_HOME", folders_.dataHome);
            helper.setProcessEnvironment(environment);
            helper.start("unshare", withOwnBookFolders(folders_.mount, folders_.book,
                                                       QStringLiteral(TIVAK_RECORDER),
                                                       {"--install-set", folders_.family()}));
            QVERIFY(helper.waitForStarted());
            const bool ended = helper.waitForFinished(delayMs);
            if (!ended) {
                // unshare and sh exec the recorder: the process is the helper itself.
                ::kill(pid_t(helper.processId()), SIGKILL);
                helper.waitForFinished();
            }
            const QMap<QString, QByteArray> left = contentsOf(folders_.book);
            for (const QString &clip : allClips()) {
                const QByteArray there = left.value(clip);
                QVERIFY2(!left.contains(clip) || there == demo_ || there == family_,
                         qPrintable(QString("%1 is not whole after %2 ms").arg(clip).arg(delayMs)));
                QVERIFY2(left.value(clip) == demo_ || left.value(clip + ".distrib") == demo_,
                         qPrintable(
                             QString("%1's demo clip is lost after %2 ms").arg(clip).arg(delayMs)));
            }
            if (ended) {
                QVERIFY2(helper.exitCode() == 0, helper.readAll().constData());
                break;
            }
            ++killed;
            if (left.contains("1.1.M4a.distrib") && left.value("8.3.m4a") != family_)
                ++partlyIn;
            QVERIFY2(delayMs < 300000, "the helper never finished");
        }
        qInfo("round %d: killed %d times, %d of them with the set partly in", round + 1, killed,
              partlyIn);
        for (const QString &clip : allClips())
            QCOMPARE(bytesOf(folders_.book + '/' + clip), family_);
    }

    // The set taken out again: the whole demo set is back, nothing set aside is left.
    void takeOutWhole()
    {
        const RecorderRun out = remove();
        QVERIFY2(out.exitCode == 0, qPrintable(out.output));
        for (const QString &clip : allClips()) {
            QCOMPARE(bytesOf(folders_.book + '/' + clip), demo_);
            QVERIFY(!QFileInfo::exists(folders_.book + '/' + clip + ".distrib"));
        }
    }

    RecorderRun install(const QStringList &clips = {}, const QProcessEnvironment &extra = {})
    {
        return runRecorder(folders_, QStringList{"--install-set", folders_.family()} + clips,
                           extra);
    }

    RecorderRun remove() { return runRecorder(folders_, {"--remove-set"}); }

    QTemporaryDir clips_;
    QByteArray demo_;
    QByteArray family_;
    std::unique_ptr<QTemporaryDir> scratch_;
    RecorderFolders folders_;
};

QTEST_GUILESS_MAIN(RecorderInstallTest)
#include "recorder_install_test.moc"
