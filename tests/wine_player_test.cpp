// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows player (Media Foundation) on its own, run under Wine by tivak-mf-probe and heard
// through a private sound server: restarts, repeats, volumes, stops, broken and missing files,
// the end of the program with an open under way, and what Windows does and Wine does not: the
// sound device lost, the stream volume missing at first, an open that never reports back.
#include "mf_probe.h"
#include "sound_measures.h"
#include "sound_recording.h"
#include "sound_server.h"
#include "tone_clip.h"
#include "wine_prefix.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <limits>
#include <vector>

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
// Opening a file in a process that Wine has just started takes it a second or more, on a busy
// machine several.
constexpr int openingMs = 20000;
// The first wait before a lost output is tried again.
constexpr double firstRetry = 0.5;
// The sound already handed to the sound server when a session closes, and the time the player's
// thread takes to react on a busy machine: silence is expected only after that.
constexpr double drained = 0.8;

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
    void cleanup()
    {
        sound_.stopRecording();
        if (QTest::currentTestFailed() && !lastLog_.isEmpty())
            qWarning("the player's log:\n%s", lastLog_.constData());
        lastLog_.clear();
    }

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
        MfProbe probe(*wine_, TIVAK_MF_PROBE, "page");
        QVERIFY(probe.take("play:C:\\clips\\loop.M4A"));
        QVERIFY(probe.waitForLog("loop.M4A: played 1 times", openingMs));
        QTest::qWait(1500); // as long as three more plays would take
        QVERIFY(probe.finish());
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
        MfProbe probe(*wine_, TIVAK_MF_PROBE, "page");
        const auto play = probe.take("play:C:\\clips\\long.m4a");
        QVERIFY(play);
        QVERIFY2(heardSince(body, play->done, openingMs), "the clip never started");
        QTest::qWait(500);
        const auto stop = probe.take("stop");
        QVERIFY(stop);
        QTest::qWait(2000);
        // The ten-second clip would still sound now, had it not been stopped.
        const SoundRecording heard = sound_.recordedSoFar();
        QVERIFY(probe.finish());
        QVERIFY(heard.levelDb(heard.secondsAt(stop->done) + drained, heard.duration()) <
                SoundRecording::silenceDb);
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

    // The intro closes its session, waits, and plays again on a new one, at its own volume.
    void introComesBackAfterALostOutput_data() { addLostOutputRows(); }
    void introComesBackAfterALostOutput()
    {
        QFETCH(QString, event);
        QFETCH(QString, logged);
        MfProbe probe(*wine_, TIVAK_MF_PROBE, "intro");
        const auto play = probe.take("play:C:\\clips\\loop.M4A");
        QVERIFY(play);
        QVERIFY2(heardSince(mark, play->done, openingMs), "the intro never started");
        QTest::qWait(1500);
        const auto lost = probe.take("event:" + event);
        QVERIFY(lost);
        QVERIFY2(heardSince(mark, lost->done + std::chrono::milliseconds(int(firstRetry * 1000)),
                            openingMs),
                 "the intro did not come back");
        QTest::qWait(2000);
        QVERIFY(probe.finish());
        const SoundRecording heard = sound_.stopRecording();
        const double at = heard.secondsAt(lost->done);
        // Silent from the loss until the retry: its session was closed...
        const auto silence = heard.firstSilence(at - 0.05, firstRetry - 0.1);
        QVERIFY2(silence && *silence < at + drained, "the intro went on after its output was lost");
        // ...and a new one opened after the wait, playing at volume 30 again: as loud as before the
        // loss, which a busy machine's dropouts may make sound quieter than it was played.
        const auto back = playStarts(heard, mark, markDb, *silence);
        QVERIFY(!back.empty());
        QVERIFY2(back.front() >= at + firstRetry - 0.05, listed(back));
        const double before = steadyToneDb(heard, body, heard.secondsAt(play->done), at);
        const double after = steadyToneDb(heard, body, back.front(), heard.duration());
        QVERIFY(isNear(after, before));
        QVERIFY2(after < introDb + levelTolerance, qPrintable(QString::number(after)));
        const QByteArray log = probe.log();
        QVERIFY2(log.contains("lost its sound output: " + logged.toUtf8()), log.constData());
        QVERIFY2(log.contains("trying the output again in 500 ms"), log.constData());
    }

    // A clip lost while it sounds is over; the next press plays it.
    void aClipLostMidPlayIsOver_data() { addLostOutputRows(); }
    void aClipLostMidPlayIsOver()
    {
        QFETCH(QString, event);
        QFETCH(QString, logged);
        MfProbe probe(*wine_, TIVAK_MF_PROBE, "page");
        const auto play = probe.take("play:C:\\clips\\long.m4a");
        QVERIFY(play);
        QVERIFY2(heardSince(body, play->done, openingMs), "the clip never started");
        QTest::qWait(300);
        const auto lost = probe.take("event:" + event);
        QVERIFY(lost);
        QTest::qWait(2000);
        const auto again = probe.take("play:C:\\clips\\mark.m4a");
        QVERIFY(again);
        QVERIFY2(heardSince(mark, again->done, openingMs), "the next press was not heard");
        QVERIFY(probe.waitForLog("mark.m4a: played 1 times", openingMs));
        QVERIFY(probe.finish());
        const SoundRecording heard = sound_.stopRecording();
        const double at = heard.secondsAt(lost->done);
        const double pressed = heard.secondsAt(again->done);
        QVERIFY2(heard.levelDb(at + drained, pressed) < SoundRecording::silenceDb,
                 "the clip went on after its output was lost, or came back");
        QVERIFY(!playStarts(heard, mark, markDb, pressed).empty());
        const QByteArray log = probe.log();
        QVERIFY2(log.contains("lost its sound output: " + logged.toUtf8()), log.constData());
        QVERIFY2(!log.contains("trying the output again"), log.constData());
    }

    // The renderer has no stream volume yet when the topology is ready: the player sets it when
    // the session starts, and the intro is heard at 30, not at 100.
    void introVolumeWithoutAStreamVolumeAtFirst()
    {
        MfProbe probe(*wine_, TIVAK_MF_PROBE, "intro");
        QVERIFY(probe.take("no-volume-service-once"));
        const auto play = probe.take("play:C:\\clips\\loop.M4A");
        QVERIFY(play);
        QVERIFY2(heardSince(mark, play->done, openingMs), "the intro never started");
        QTest::qWait(2500);
        QVERIFY(probe.finish());
        const SoundRecording heard = sound_.stopRecording();
        const auto starts = playStarts(heard, mark, markDb);
        QVERIFY(!starts.empty());
        QVERIFY(isNear(steadyToneDb(heard, body, starts[0], heard.duration()), introDb));
        const QByteArray log = probe.log();
        QVERIFY2(log.contains("no stream volume yet (0xC00D36BA MF_E_UNSUPPORTED_SERVICE)"),
                 log.constData());
    }

    // The end of the program does not wait for an open whose completion never comes, as may happen
    // to a cancelled one.
    void theProgramEndsAtOnceWhenAnOpenNeverReportsBack()
    {
        MfProbe probe(*wine_, TIVAK_MF_PROBE, "page");
        QVERIFY(probe.take("lose-open-completions"));
        QVERIFY(probe.take("play:C:\\clips\\long.m4a"));
        QTest::qWait(300);
        const auto end = probe.take("end");
        QVERIFY(end);
        // Waiting for the open would take the player's whole patience, 1.5 s.
        QVERIFY2(end->took < std::chrono::milliseconds(1000),
                 qPrintable(QString::number(end->took.count())));
        // The open goes on meanwhile, in Wine's GStreamer, which may crash a process that ends
        // under it: the probe is left to be ended by the test.
    }

    // A clip's file is closed once it has played, so that the reader can replace a recording
    // while the book runs; the intro's stays in use while it loops.
    void aClipsFileIsFreeOnceItHasPlayed()
    {
        const QString clips = wine_->linuxPath("C:\\clips");
        for (const QString name : {"replaceable.m4a", "looping.m4a"}) {
            QFile::remove(clips + '/' + name);
            QVERIFY(QFile::copy(clips + "/loop.M4A", clips + '/' + name));
        }
        {
            MfProbe intro(*wine_, TIVAK_MF_PROBE, "intro");
            const auto play = intro.take("play:C:\\clips\\looping.m4a");
            QVERIFY(play);
            QVERIFY2(heardSince(mark, play->done, openingMs), "the intro never started");
            QVERIFY2(!replace("C:\\clips\\looping.m4a"),
                     "the looping intro's file could be replaced: this test proves nothing");
            QVERIFY(intro.finish());
        }
        MfProbe page(*wine_, TIVAK_MF_PROBE, "page");
        QVERIFY(page.take("play:C:\\clips\\replaceable.m4a"));
        QVERIFY(page.waitForLog("replaceable.m4a: played 1 times", openingMs));
        QVERIFY2(replace("C:\\clips\\replaceable.m4a"), "the played clip is still in use");
        QVERIFY(page.finish());
    }

private:
    // Copies a clip over the file with a Windows program, as a reader replaces a recording.
    bool replace(const QString &windowsPath) const
    {
        QProcess copy;
        copy.setProcessEnvironment(wine_->environment());
        copy.start("wine", {"cmd", "/c", "copy", "/y", "C:\\clips\\mark.m4a", windowsPath});
        return copy.waitForFinished(60000) && copy.exitStatus() == QProcess::NormalExit &&
               copy.exitCode() == 0;
    }

    // Each of the audio renderer's events that say its device is gone, and each failure that says
    // there is no device to play on, as the session sends them.
    static void addLostOutputRows()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("logged");
        QTest::newRow("device removed") << "MEAudioSessionDeviceRemoved"
                                        << "MEAudioSessionDeviceRemoved";
        QTest::newRow("device format changed") << "MEAudioSessionFormatChanged"
                                               << "MEAudioSessionFormatChanged";
        QTest::newRow("audio service stopped") << "MEAudioSessionServerShutdown"
                                               << "MEAudioSessionServerShutdown";
        QTest::newRow("remote session disconnected") << "MEAudioSessionDisconnected"
                                                     << "MEAudioSessionDisconnected";
        QTest::newRow("device taken for exclusive use") << "MEAudioSessionExclusiveModeOverride"
                                                        << "MEAudioSessionExclusiveModeOverride";
        QTest::newRow("error: device invalidated")
            << "MEError:0x88890004"
            << "MEError 0x88890004 AUDCLNT_E_DEVICE_INVALIDATED";
        QTest::newRow("error: no playback device")
            << "MEError:0xC00D4E84"
            << "MEError 0xC00D4E84 MF_E_NO_AUDIO_PLAYBACK_DEVICE";
        QTest::newRow("start failed: audio service not running")
            << "MESessionStarted:0x88890010"
            << "MESessionStarted 0x88890010 AUDCLNT_E_SERVICE_NOT_RUNNING";
    }

    // Whether the tone is heard after the moment, waiting for it at most the time given.
    bool heardSince(double hertz, std::chrono::steady_clock::time_point moment, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            const SoundRecording soFar = sound_.recordedSoFar();
            if (!soFar.toneOnsets(hertz, markDb, soFar.secondsAt(moment)).empty())
                return true;
            QTest::qWait(100);
        } while (!deadline.hasExpired());
        return false;
    }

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
        process.setProcessEnvironment(MfProbe::environment(*wine_));
        process.start("wine", QStringList{TIVAK_MF_PROBE, profile} + steps);
        const bool finished = process.waitForFinished(60000);
        lastLog_ = MfProbe::debugOutput(process.readAllStandardError());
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

    // The tone's level where it sounds whole: the upper quartile of the measuring windows in which
    // it is heard, since a dropout on a busy machine only lowers a window's level.
    static double steadyToneDb(const SoundRecording &heard, double hertz, double from, double to)
    {
        std::vector<double> levels;
        for (double at = from; at + SoundRecording::window <= to; at += SoundRecording::window) {
            const double level = heard.toneDb(hertz, at, at + SoundRecording::window);
            if (level > heardDb)
                levels.push_back(level);
        }
        if (levels.empty())
            return -std::numeric_limits<double>::infinity();
        std::sort(levels.begin(), levels.end());
        return levels[levels.size() * 3 / 4];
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
    QByteArray lastLog_; // of the last probe run with probe()
};

QTEST_GUILESS_MAIN(WinePlayerTest)
#include "wine_player_test.moc"
