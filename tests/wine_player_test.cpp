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
// A call that takes longer has waited for the media rather than handing it over: opening a file
// under Wine takes a second and more. Calls normally return within microseconds; a loaded machine
// can leave the probe unscheduled for a few hundred milliseconds.
constexpr qint64 blockingUs = 600000;

} // namespace

// The probe waits after each step long enough for a clip that a loaded machine starts seconds late
// (opening the first file of a process under Wine takes some 1.5 s on a quiet one) to be heard
// before the next step.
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
        QVERIFY(writeToneClip(clips + "/clips/mark.m4a", {{mark, 0.2}, {body, 2.8}}));
        QVERIFY(writeToneClip(clips + "/clips/loop.M4A", {{mark, 0.1}, {body, 0.4}}));
        QVERIFY(writeToneClip(clips + "/clips/long.m4a", {{body, 10.0}}));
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

    // Asked for again once it has ended, and again 0.4 s into the play, in another letter case:
    // the third play cuts the second short, well before its end 3 s on.
    void sameClipAgainStartsOverAtFullVolume()
    {
        QVERIFY(probe("page", {"play:C:\\clips\\mark.m4a", "wait:6000", "play:C:\\clips\\mark.m4a",
                               "wait:400", "play:C:\\clips\\MARK.m4a", "wait:4000"}));
        const SoundRecording heard = sound_.stopRecording();
        const auto starts = playStarts(heard, mark, markDb);
        QVERIFY2(starts.size() == 3, listed(starts));
        QVERIFY2(starts[2] - starts[1] < 2.5, listed(starts));
        QVERIFY(
            isNear(soundingToneDb(heard, body, starts[2], starts[2] + 0.9, heardDb), fullClipDb));
    }

    void introPlaysOverAndOverAtVolume30()
    {
        QVERIFY(probe("intro", {"play:C:\\clips\\loop.M4A", "wait:8000"}));
        const SoundRecording heard = sound_.stopRecording();
        // Some seconds go to opening the first file in a process under Wine; the rest is loops.
        const auto starts = playStarts(heard, mark, markDb);
        QVERIFY2(starts.size() >= 4, qPrintable(QString::number(starts.size())));
        QVERIFY(isNear(soundingToneDb(heard, body, starts[0], heard.duration(), heardDb), introDb));
    }

    void pageClipPlaysOnce()
    {
        QVERIFY(probe("page", {"play:C:\\clips\\loop.M4A", "wait:6000"}));
        QCOMPARE(playStarts(sound_.stopRecording(), mark, markDb).size(), std::size_t(1));
    }

    void brokenAndMissingFilesAreSilent()
    {
        QVERIFY(
            probe("page", {"play:C:\\clips\\missing.m4a", "wait:300", "play:C:\\clips\\garbage.m4a",
                           "wait:1500", "play:C:\\clips\\truncated.m4a", "wait:1500",
                           "play:C:\\clips\\folder.m4a", "wait:300", "play:D:\\Tivak\\1.1.m4a",
                           "wait:300", "play:C:\\clips\\mark.m4a", "wait:6000"}));
        const SoundRecording heard = sound_.stopRecording();
        // Only the last, whole clip is heard, and the player plays it after all the others.
        const auto starts = playStarts(heard, mark, markDb);
        QVERIFY2(starts.size() == 1, listed(starts));
        const auto first = heard.firstSound(0.0, heardDb);
        QVERIFY(first && *first >= starts.front() - 0.05);
    }

    void stopSilencesTheClip()
    {
        QVERIFY(probe("page", {"play:C:\\clips\\long.m4a", "wait:5000", "stop", "wait:3000"}));
        const SoundRecording heard = sound_.stopRecording();
        QVERIFY2(!heard.toneOnsets(body, heardDb).empty(), "the clip was heard");
        // The ten-second clip would still sound when the probe ends, had it not been stopped.
        // Silence from half a second after the stop (and the probe's own end) on.
        const double ended = heard.secondsAt(probeEnded_);
        QVERIFY(heard.levelDb(ended - 2.5, ended - 0.1) < SoundRecording::silenceDb);
    }

    void theProgramEndsAtOnceWithAnOpenUnderWay()
    {
        QElapsedTimer ending;
        ending.start();
        QVERIFY(probe("page", {"play:C:\\clips\\long.m4a", "end", "wait:1500"}));
        // Wine's start included, which a loaded machine stretches to many seconds.
        QVERIFY2(ending.elapsed() < 30000, "ended");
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
