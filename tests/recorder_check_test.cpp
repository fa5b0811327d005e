// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue.h"
#include "clip_analysis.h"
#include "clip_files.h"
#include "recorder_run.h"
#include "tone_clip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace tivak;
using namespace tivak::test;

// "tivak-recorder --check", the real program, run in a mount namespace of its own whose book data
// folder and /mnt are the test's: the table it prints over the book's three folders, what it says
// is wrong, and whether it fails. Every clip is a real AAC clip made by ffmpeg, or a damaged one.
class RecorderCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("unshare").isEmpty() || geteuid() != 0)
            QSKIP("NOT RUN: the recorder is given its own book folders through a mount "
                  "namespace, which needs root and unshare");
        QVERIFY(clips_.isValid());
        QVERIFY(writeToneClip(clips_.filePath("tone.m4a"), {{440, 0.6}}));
        QVERIFY(writeToneClip(clips_.filePath("long.m4a"), {{660, 1.5}}));
        QFile tone(clips_.filePath("tone.m4a"));
        QVERIFY(tone.open(QIODevice::ReadOnly));
        const QByteArray bytes = tone.readAll();
        QFile cut(clips_.filePath("cut.m4a"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() / 2));
        QFile text(clips_.filePath("text.m4a"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("These are the notes for the recordings, not a recording.\n");
    }

    void check_data()
    {
        // Files as "where/name" or "where/name=kind": where is book, family or a folder under
        // /mnt; "*" stands for all 34 clips; kinds are tone (the default), long, cut and text.
        // BOOK in an expected line is the book's data folder as the program sees it.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("notSaid");

        QTest::newRow("the whole set in the book's folder")
            << QStringList{"book/*"} << 0
            << QStringList{"Every clip plays once.", "Silent now: none"}
            << QStringList{"missing", "twice", "cannot be played"};
        QTest::newRow("one missing")
            << QStringList{"book/*", "-book/3.2.m4a"} << 1
            << QStringList{"3.2.m4a (cat) is in none of the book's folders: the book is silent "
                           "there.",
                           "Silent now: cat (3.2.m4a)"}
            << QStringList{"Every clip plays once."};
        QTest::newRow("in two folders")
            << QStringList{"book/*", "mnt/d/Tivak/2.3.m4a"} << 1
            << QStringList{"2.3.m4a (bear) is in BOOK and in /mnt/d/Tivak: the book plays it "
                           "twice at once."}
            << QStringList{"Every clip plays once."};
        QTest::newRow("in three folders")
            << QStringList{"book/*", "mnt/c/Program files (x86)/Tivak/8.3.m4a",
                           "mnt/d/Tivak/8.3.m4a"}
            << 1
            << QStringList{"8.3.m4a (hedgehog) is in BOOK, /mnt/c/Program files (x86)/Tivak "
                           "and in /mnt/d/Tivak: the book plays it 3 times at once."}
            << QStringList{};
        QTest::newRow("damaged, cut off half way")
            << QStringList{"book/*", "book/5.1.m4a=cut"} << 1
            << QStringList{"5.1.m4a (goat) in BOOK is", "cannot be played: it is"}
            << QStringList{"Every clip plays once."};
        QTest::newRow("notes under a clip's name")
            << QStringList{"book/*", "book/1.4.M4a=text"} << 1
            << QStringList{"1.4.M4a (crocodile) in BOOK ", "cannot be played: it "}
            << QStringList{"Every clip plays once."};
        QTest::newRow("in a WSL folder in other letter case")
            << QStringList{"mnt/d/tivak/*", "-mnt/d/tivak/2.1.m4a", "mnt/d/tivak/2.1.M4A"} << 0
            << QStringList{"/mnt/d/tivak/2.1.M4A", "Every clip plays once."}
            << QStringList{"missing"};
        QTest::newRow("the family's set would leave animals silent")
            << QStringList{"book/*", "family/1.1.M4a", "family/2020.mp4"} << 0
            << QStringList{"Silent now: none",
                           "Silent once your recordings are put into the book: tiger (1.2.M4a), "}
            << QStringList{"lion (1.1.M4a)", "intro tune (2020.mp4)"};
    }

    void check()
    {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        QFETCH(QStringList, said);
        QFETCH(QStringList, notSaid);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const RecorderFolders folders{scratch.filePath("mnt"), scratch.filePath("book"),
                                      scratch.filePath("data")};
        for (const QString &folder : {folders.mount, folders.book, folders.family()})
            QVERIFY(QDir().mkpath(folder));
        for (const QString &file : files)
            QVERIFY2(place(folders, file), qPrintable(file));

        const RecorderRun run = runRecorder(folders, {"--check"});
        QVERIFY2(run.finished, qPrintable(run.output));
        for (QString line : said) {
            line.replace("BOOK", RecorderFolders::bookAsSeen());
            QVERIFY2(run.output.contains(line), qPrintable(line + "\nnot in\n" + run.output));
        }
        for (const QString &line : notSaid)
            QVERIFY2(!run.output.contains(line), qPrintable(line + "\nin\n" + run.output));
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.output));
        // A table row for every clip, in the book's order.
        qsizetype at = 0;
        for (const QString &clip : allClips()) {
            at = run.output.indexOf(
                QRegularExpression("^" + QRegularExpression::escape(clip) + "\\s",
                                   QRegularExpression::MultilineOption),
                at);
            QVERIFY2(at >= 0, qPrintable(clip + " has no row, or not in order:\n" + run.output));
        }
    }

    // The length and loudness in the table are the clip's own, as ffmpeg measures them.
    void lengthAndLoudness()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const RecorderFolders folders{scratch.filePath("mnt"), scratch.filePath("book"),
                                      scratch.filePath("data")};
        for (const QString &folder : {folders.mount, folders.book, folders.family()})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(place(folders, "book/*"));
        QVERIFY(place(folders, "book/6.2.m4a=long"));
        const RecorderRun run = runRecorder(folders, {"--check"});
        QCOMPARE(run.exitCode, 0);

        const QRegularExpression row("^6\\.2\\.m4a\\s+horse\\s+\\S.*?\\s([0-9.]+) s\\s+(-[0-9.]+) "
                                     "LUFS\\s+plays$",
                                     QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = row.match(run.output);
        QVERIFY2(match.hasMatch(), qPrintable(run.output));
        const ClipFigures figures = measureWithFfmpeg(clips_.filePath("long.m4a"));
        QVERIFY2(figures.error.isEmpty(), qPrintable(figures.error));
        QVERIFY2(std::abs(match.captured(1).toDouble() - figures.seconds) <= 0.1,
                 qPrintable(match.captured(0)));
        QVERIFY2(
            std::abs(match.captured(2).toDouble() - figures.loudnessLufs) <= 0.5,
            qPrintable(match.captured(0) + " against " + QString::number(figures.loudnessLufs)));
    }

private:
    // Places one file as check_data describes it; "-where/name" removes one.
    bool place(const RecorderFolders &folders, QString file) const
    {
        const bool remove = file.startsWith('-');
        if (remove)
            file.remove(0, 1);
        QString kind = "tone";
        if (const qsizetype equals = file.indexOf('='); equals >= 0) {
            kind = file.mid(equals + 1);
            file.truncate(equals);
        }
        const qsizetype slash = file.lastIndexOf('/');
        const QString where = file.left(slash);
        const QString name = file.mid(slash + 1);
        QString folder;
        if (where == "book")
            folder = folders.book;
        else if (where == "family")
            folder = folders.family();
        else if (where.startsWith("mnt/"))
            folder = folders.mount + where.mid(3);
        else
            return false;
        if (!QDir().mkpath(folder))
            return false;
        for (const QString &clip : name == "*" ? allClips() : QStringList{name}) {
            const QString path = folder + '/' + clip;
            QFile::remove(path);
            if (!remove && !QFile::copy(clips_.filePath(kind + ".m4a"), path))
                return false;
        }
        return true;
    }

    QTemporaryDir clips_;
};

QTEST_GUILESS_MAIN(RecorderCheckTest)
#include "recorder_check_test.moc"
