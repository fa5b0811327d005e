// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving a clip over the previous take, cut short: the saving process killed while it writes, a
// disk that fills up, a folder that may not be written. Each time the previous take stays byte
// for byte as it was and no half-written file carries a clip's name; a later save clears away
// what a killed one left. Run through tivak-prepare-recording, in a process of its own.
#include "clip_analysis.h"
#include "clip_saver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace tivak;

namespace {

const QString tool = QStringLiteral(TIVAK_PREPARE_RECORDING);

// Run by sh with the clip folder ($0), the tool ($1), the take ($2) and the previous clip ($3):
// the row's set-up, then the save, then what became of the folder, all in the one process (a
// mount made for the row is gone once it ends).
constexpr const char *script = R"(
set -e
dir=$0 tool=$1 take=$2 previous=$3
%1
cp "$previous" "$dir/7.2.m4a"
%2
set +e
%3
echo "status $?"
cmp -s "$previous" "$dir/7.2.m4a" && echo "previous kept"
ls -A "$dir" | sed 's/^/file /')";

// A folder that is a mount of its own in this namespace, where the root cannot be made private.
constexpr const char *ownMount = R"(
mount --make-rprivate / 2>/dev/null || { mount --bind "$dir" "$dir" && mount --make-private "$dir"; }
)";

struct Outcome
{
    QString status;
    bool previousKept = false;
    QStringList files;
};

Outcome parse(const QString &output)
{
    Outcome outcome;
    for (const QString &line : output.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("status "))
            outcome.status = line.mid(7);
        else if (line == "previous kept")
            outcome.previousKept = true;
        else if (line.startsWith("file "))
            outcome.files << line.mid(5);
    }
    return outcome;
}

} // namespace

class RecorderSaveTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir scratch_;
    QString take_;
    QString previous_;

private slots:
    void initTestCase();
    void aSaveCutShortKeepsThePreviousTake_data();
    void aSaveCutShortKeepsThePreviousTake();
    void theNextSaveClearsWhatAKilledOneLeft();
};

void RecorderSaveTest::initTestCase()
{
    QVERIFY(scratch_.isValid());
    take_ = scratch_.filePath("take.wav");
    previous_ = scratch_.filePath("previous.m4a");
    QString error;
    // A word whose clip is far larger than what the rows let a save write: a tone in noise.
    test::runTool("ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i",
                   "aevalsrc=exprs='if(between(t,0.5,2.5),0.2*sin(2*PI*523*t)+0.05*(2*random(0)-1),"
                   "0)':s=48000:d=3.5",
                   "-c:a", "pcm_s16le", take_},
                  &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    test::runTool(tool, {"word", take_, previous_}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QFileInfo(previous_).size() > 16384);
}

void RecorderSaveTest::aSaveCutShortKeepsThePreviousTake_data()
{
    QTest::addColumn<bool>("needsMounts");
    QTest::addColumn<QString>("setUp");      // before the previous take is put in place
    QTest::addColumn<QString>("afterwards"); // once it is
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("files");

    // The system kills a process whose file grows past its limit (SIGXFSZ): here after 4 KiB.
    QTest::newRow("the save killed while it writes")
        << false << QString() << QString()
        << R"((ulimit -f 8; exec "$tool" word "$take" "$dir/7.2.m4a"))"
        << "153" << QStringList{"7.2.m4a", "7.2.m4a.tivak-unsaved-*"};
    // Room for two pages of the new clip, no more.
    QTest::newRow("the disk full midway")
        << true << QString(ownMount) + R"(mount -t tmpfs -o size=256k tivak-full "$dir")"
        << R"(dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null || true
truncate -s -8192 "$dir/filler")"
        << R"("$tool" word "$take" "$dir/7.2.m4a")"
        << "1" << QStringList{"7.2.m4a", "filler"};
    QTest::newRow("a read-only folder")
        << true << QString(ownMount) + R"(mount --bind "$dir" "$dir")"
        << R"(mount -o remount,bind,ro "$dir")"
        << R"("$tool" word "$take" "$dir/7.2.m4a")"
        << "1" << QStringList{"7.2.m4a"};
}

void RecorderSaveTest::aSaveCutShortKeepsThePreviousTake()
{
    QFETCH(bool, needsMounts);
    QFETCH(QString, setUp);
    QFETCH(QString, afterwards);
    QFETCH(QString, save);
    QFETCH(QString, status);
    QFETCH(QStringList, files);
    if (needsMounts && (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty()))
        QSKIP("NOT RUN: the folder is mounted in a mount namespace, which needs root and unshare");

    const QString folder = scratch_.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    const QString body = QString::fromLatin1(script).arg(setUp, afterwards, save);
    QStringList command{"sh", "-c", body, folder, tool, take_, previous_};
    if (needsMounts)
        command = QStringList{"--mount", "--propagation", "unchanged"} + command;
    QProcess run;
    run.start(needsMounts ? "unshare" : command.takeFirst(), command);
    QVERIFY(run.waitForFinished(120000));
    const QString output = run.readAllStandardOutput();
    const Outcome outcome = parse(output);
    QVERIFY2(outcome.status == status, qPrintable(output + run.readAllStandardError()));
    QVERIFY2(outcome.previousKept, "the previous take was changed");
    QCOMPARE(outcome.files.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        QVERIFY2(QDir::match(files[i], outcome.files[i]), qPrintable(outcome.files.join(", ")));
    // What a killed save leaves is no clip by its name: the book and the recorder pass it by.
    for (const QString &file : outcome.files)
        if (file != "7.2.m4a" && file != "filler")
            QVERIFY(recorder::ClipSaver::isUnfinished(file.toStdString()));
}

void RecorderSaveTest::theNextSaveClearsWhatAKilledOneLeft()
{
    const QString folder = scratch_.filePath("killed, then saved");
    QVERIFY(QDir().mkpath(folder));
    const QString clip = folder + "/7.2.m4a";
    QVERIFY(QFile::copy(previous_, clip));
    QProcess killed;
    killed.start("sh", {"-c", R"(ulimit -f 8; exec "$0" word "$1" "$2")", tool, take_, clip});
    QVERIFY(killed.waitForFinished(60000));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

    QString error;
    test::runTool(tool, {"word", take_, clip}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"7.2.m4a"});
    const test::ClipFigures figures = test::measureWithFfmpeg(clip);
    QVERIFY2(figures.error.isEmpty(), qPrintable(figures.error));
    QVERIFY(std::fabs(figures.loudnessLufs + 20.0) <= 1.0);
}

QTEST_GUILESS_MAIN(RecorderSaveTest)
#include "recorder_save_test.moc"
