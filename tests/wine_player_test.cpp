// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows player (Media Foundation) on its own, run under Wine by tivak-mf-probe and heard
// through a private sound server: restarts, repeats, volumes, stops, broken and missing files,
// and the end of the program with an open under way.
#include "sound_measures.h"
#include "sound_recording.h"
#include "sound_server.h"
#include "tone_clip.h"
#include "wine_prefix.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace tivak::test;

namespace {

constexpr double mark = 1000, body = 500; // a short mark starts each clip, so that starts count
constexpr double fullClipDb = -9.03;      // a clip of half of full scale, at volume 100
constexpr double introDb = fullClipDb - 10.46; // at volume 30
constexpr double levelTolerance = 3.0;
constexpr double heardDb = -45;
// A start is the mark heard well above the splatter that a dropout spreads over all frequencies,
// which reaches some -45 dB; the mark is at -9 dB, or -19.5 dB for the intro.
constexpr double markDb = -30;
// A call that takes longer has waited for the media rather than handing it over.
// Calls normally return within microseconds; the margin lets a busy machine deschedule the probe
// for a while, far below the second that opening a file takes there.
constexpr qint64 blockingUs = 300000;

} // namespace

class WinePlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(TIVAK_MF_PROBE))) {
            if (windowsBookRequired())
                QFAIL(TIVAK_MF_PROBE " is missing: tools/windows/build.sh builds it");
            QSKIP("NOT RUN: the Windows build is not there (tools/windows/build.sh builds it)");
        }
        QVERIFY2(sound_.isRunning(), qPrintable(sound_.failure()));
        wine_ = std::make_unique<WinePrefix>(QProcessEnvironment::systemEnvironment());
        QVERIFY2(wine_->isReady(), qPrintable(wine_->failure()));
        const QString clips = wine_->linuxPath("C:");
        QVERIFY(QDir(clips).mkpath("clips/folder.m4a"));
        QVERIFY(writeToneClip(clips + "/clips/mark.m4a", {{mark, 0.2}, {body, 0.8}}));
        QVERIFY(writeToneClip(clips + "/clips/loop.M4A", {{mark, 0.1}, {body, 0.4}}));
        QVERIFY(writeToneClip(clips + "/clips/long.m4a", {{body, 6.0}}));
        QFile garbage(clips + "/clips/garbage.m4a");
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            garbage.putChar(char(QRandomGenerator::global()->bounded(256)));
        garbage.close();
        QFile whole(clips + "/clips/long.m4a");
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile truncated(clips + "/clips/truncated.m4a");
        QVERIFY(truncated.open(QIODevice::WriteOnly));
        truncated.write(whole.read(whole.size() / 3));
    }

    void init() { QVERIFY(sound_.startRecording()); }
    void cleanup() { sound_.stopRecording(); }

    void sameClipAgainStartsOverAtFullVolume()
    {
        QVERIFY(probe("page", {"play:C:\\clips\\mark.m4a", "wait:2500", "play:C:\\clips\\mark.m4a",
                               "wait:400", "play:C:\\clips\\MARK.m4a", "wait:1500"}));
        const SoundRecording heard = sound_.stopRecording();
        const auto starts = playStarts(heard, mark, markDb);
        QVERIFY2(starts.size() == 3, listed(starts));
        QVERIFY2(starts[2] - starts[1] < 0.8, listed(starts)); // asked for 0.4 s apart
        QVERIFY(
            isNear(soundingToneDb(heard, body, starts[2], starts[2] + 0.9, heardDb), fullClipDb));
    }

    void introPlaysOverAndOverAtVolume30()
    {
        QVERIFY(probe("intro", {"play:C:\\clips\\loop.M4A", "wait:4500"}));
        const SoundRecording heard = sound_.stopRecording();
        // Some 1.5 s go to opening the first file in a process under Wine; the rest is loops.
        const auto starts = playStarts(heard, mark, markDb);
        QVERIFY2(starts.size() >= 4, qPrintable(QString::number(starts.size())));
        QVERIFY(isNear(soundingToneDb(heard, body, starts[0], heard.duration(), heardDb), introDb));
    }

    void pageClipPlaysOnce()
    {
        QVERIFY(probe("page", {"play:C:\\clips\\loop.M4A", "wait:3000"}));
        QCOMPARE(playStarts(sound_.stopRecording(), mark, markDb).size(), std::size_t(1));
    }

    void brokenAndMissingFilesAreSilent()
    {
        QVERIFY(
            probe("page", {"play:C:\\clips\\missing.m4a", "wait:300", "play:C:\\clips\\garbage.m4a",
                           "wait:1500", "play:C:\\clips\\truncated.m4a", "wait:1500",
                           "play:C:\\clips\\folder.m4a", "wait:300", "play:D:\\Tivak\\1.1.m4a",
                           "wait:300", "play:C:\\clips\\mark.m4a", "wait:2500"}));
        const SoundRecording heard = sound_.stopRecording();
        // Only the last, whole clip is heard, and the player plays it after all the others.
        const auto starts = playStarts(heard, mark, markDb);
        QVERIFY2(starts.size() == 1, listed(starts));
        const auto first = heard.firstSound(0.0, heardDb);
        QVERIFY(first && *first >= starts.front() - 0.05);
    }

    void stopSilencesTheClip()
    {
        QVERIFY(probe("page", {"play:C:\\clips\\long.m4a", "wait:2500", "stop", "wait:2000"}));
        const SoundRecording heard = sound_.stopRecording();
        QVERIFY2(!heard.toneOnsets(body, heardDb).empty(), "the clip was heard");
        // The six-second clip would still sound when the probe ends, had it not been stopped.
        const double ended = heard.secondsAt(probeEnded_);
        QVERIFY(heard.levelDb(ended - 1.5, ended - 0.1) < SoundRecording::silenceDb);
    }

    void theProgramEndsAtOnceWithAnOpenUnderWay()
    {
        QElapsedTimer ending;
        ending.start();
        QVERIFY(probe("page", {"play:C:\\clips\\long.m4a", "end", "wait:1500"}));
        QVERIFY2(ending.elapsed() < 15000, "ended");
        const SoundRecording heard = sound_.stopRecording();
        QVERIFY(!heard.firstSound(0.0, heardDb));
    }

private:
    static QByteArray listed(const std::vector<double> &times)
    {
        QStringList texts;
        for (const double time : times)
            texts << QString::number(time, 'f', 2);
        return texts.join(", ").toUtf8();
    }

    // Runs the probe with the steps; true when it ended well and every call returned at once.
    bool probe(const QString &profile, const QStringList &steps)
    {
        QProcess process;
        process.setProcessEnvironment(wine_->environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start("wine", QStringList{TIVAK_MF_PROBE, profile} + steps);
        const bool finished = process.waitForFinished(60000);
        probeEnded_ = std::chrono::steady_clock::now();
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            qWarning("the probe failed: %s", process.readAllStandardOutput().constData());
            return false;
        }
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> call = line.trimmed().split(' ');
            if (call.size() == 2 && call[0] != "end" && call[1].toLongLong() > blockingUs) {
                qWarning("%s took %s us", call[0].constData(), call[1].constData());
                return false;
            }
        }
        return true;
    }

    static bool isNear(double measuredDb, double expectedDb)
    {
        if (std::abs(measuredDb - expectedDb) <= levelTolerance)
            return true;
        qWarning("heard at %.1f dB, not %.1f dB", measuredDb, expectedDb);
        return false;
    }

    SoundServer sound_;
    std::unique_ptr<WinePrefix> wine_;
    std::chrono::steady_clock::time_point probeEnded_;
};

QTEST_GUILESS_MAIN(WinePlayerTest)
#include "wine_player_test.moc"
