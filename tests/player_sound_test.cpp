// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real players, heard through a private sound server (PulseAudio or PipeWire): which folder
// sounds, volumes, loops and their ends, restarts, stops, broken and damaged files, a sound server
// that goes away, comes late, hangs or changes its output, and a folder whose lookups hang, all
// measured on what reaches the speakers.
#include "element_watch.h"
#include "file_modes_enforced.h"
#include "gst_player_factory.h"
#include "interface_probe.h"
#include "player_profile.h"
#include "player_trio.h"
#include "sound_measures.h"
#include "sound_server.h"
#include "time_bounds.h"
#include "tone_clip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <gst/gst.h>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <random>
#include <unistd.h>

using namespace tivak;
using test::InterfaceProbe;
using test::SoundRecording;
using test::SoundServer;
using test::Tone;

namespace {

// Tones that fit whole periods in a measuring window, so that none leaks into another's measure.
constexpr double low = 500, middle = 750, high = 1000, higher = 1500;
// Half of full scale, as a sine's root mean square level.
constexpr double fullClipDb = -9.03;
constexpr double heardDb = fullClipDb - 6;
// Where a tone starts or stops, its sound spreads to other frequencies some 30 dB down.
constexpr double absentDb = fullClipDb - 20;

// A short clip with a high mark at its start, so that each play of it can be told and counted.
const std::vector<Tone> markedClip{{high, 0.03}, {low, 0.07}};
constexpr double markedSeconds = 0.1;

// The folders of drives C: and D: as they look on a Windows system, under the test's mount root.
const QString firstFolder = "c/Program files/Tivak";
const QString secondFolder = "c/Program Files (x86)/Tivak";
const QString thirdFolder = "d/Tivak";

// Other installations, each in a mount root of its own below the test's.
const QString shortIntroRoot = "short-intro";
const QString unseekableRoot = "unseekable";
const QString damagedRoot = "damaged";

// The intro's level relative to a page clip's: volume 30 against 100, applied to the samples,
// 20 log10(0.3) dB. Written out rather than taken from the profiles, so that a wrong volume in
// them is heard.
constexpr double introUnderPageDb = -10.46;

// A page profile that plays its clip three times.
constexpr PlayerProfile threePlays{.playCount = 3, .volume = 100};

// Resident memory, once the allocator has handed back what it holds free.
qint64 residentKiB()
{
    malloc_trim(0);
    QFile status("/proc/self/statm");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Lookups of one folder that wait until they are let go, as on a hung network folder.
struct Gate
{
    void open()
    {
        const std::lock_guard guard(lock);
        opened = true;
        changed.notify_all();
    }
    void pass()
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return opened; });
    }
    std::mutex lock;
    std::condition_variable changed;
    bool opened = false;
};

} // namespace

class PlayerSoundTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!server_.isRunning())
            QSKIP(qPrintable("NO SOUND SERVER, the players cannot be heard: " + server_.failure()));
        qInfo("heard through %s", qPrintable(SoundServer::kind()));
        QVERIFY(mountRoot_.isValid());
        for (const QString &root : {QString(), shortIntroRoot, unseekableRoot, damagedRoot})
            for (const QString &folder : {firstFolder, secondFolder, thirdFolder})
                QVERIFY(QDir(mountRoot_.path()).mkpath(QDir(root).filePath(folder)));

        QVERIFY(writeClip(thirdFolder, "3.1.m4a", {{low, 0.6}}));
        QVERIFY(writeClip(secondFolder, "3.2.m4a", {{high, 0.6}}));
        QVERIFY(writeClip(thirdFolder, "3.2.m4a", {{higher, 0.6}}));
        QVERIFY(writeClip(firstFolder, "3.4.M4A", {{middle, 0.6}}));
        // A short high mark at the start tells each start of the clip from its continuation.
        QVERIFY(writeClip(thirdFolder, "3.3.m4a", {{high, 0.1}, {low, 2.9}}));
        QVERIFY(writeClip(thirdFolder, "4.1.m4a", {{low, 3.0}}));
        QVERIFY(writeClip(thirdFolder, "4.2.m4a", {{higher, 3.0}}));
        QVERIFY(writeClip(thirdFolder, "6.2.m4a", markedClip));
        QVERIFY(writeClip(thirdFolder, "6.3.m4a", {{high, 0.05}, {low, 0.35}}));
        QVERIFY(test::writeToneClip(clipFile(thirdFolder, "2020.mp4"), markedClip, true));
        // An intro of a single tone, far shorter than a blink, to count 500 plays quickly: as
        // bare samples, which a player cuts to the sample at the end of each play.
        QVERIFY(test::writeToneClip(clipFile(shortIntroRoot + '/' + thirdFolder, "2020.mp4"),
                                    {{low, shortIntroSeconds}}, false, test::Wrapping::Wav));
        QVERIFY(test::writeToneClip(clipFile(unseekableRoot + '/' + thirdFolder, "6.2.m4a"),
                                    markedClip, false, test::Wrapping::BareAac));
        // One recording, in the data folder and on drive D:, another clip on D: only.
        QVERIFY(writeClip(firstFolder, "8.1.m4a", {{middle, 3.0}}));
        QVERIFY(writeClip(thirdFolder, "8.1.m4a", {{higher, 3.0}}));
        QVERIFY(writeClip(thirdFolder, "8.2.m4a", {{high, 0.6}}));
        writeBrokenClips();
    }

    // Each test begins in silence: the players of the one before went without waiting for their
    // sound to end (see GstMediaPlayer), which a loaded machine may let sound on for a moment.
    void init() { QVERIFY(server_.waitForSilence(test::heardWithinMs)); }
    void cleanup() { server_.stopRecording(); }

    void clipSoundsFromEveryFolderThatHoldsIt_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QList<double>>("heard");
        QTest::addColumn<QList<double>>("unheard");
        QTest::newRow("third folder only") << "3.1.m4a" << QList{low} << QList{high, higher};
        QTest::newRow("second and third folders")
            << "3.2.m4a" << QList{high, higher} << QList{low, middle};
        QTest::newRow("first folder, letter case differs")
            << "3.4.m4a" << QList{middle} << QList{low, high};
        QTest::newRow("no folder") << "7.1.m4a" << QList<double>{} << QList{low, middle, high};
    }
    void clipSoundsFromEveryFolderThatHoldsIt()
    {
        QFETCH(QString, clip);
        QFETCH(QList<double>, heard);
        QFETCH(QList<double>, unheard);
        auto trio = makeTrio(PageProfile);
        QVERIFY(server_.startRecording());
        const auto pressed = now();
        QVERIFY(holdsBriefly([&] { trio->PlayClip(clip.toStdString()); }));
        // Each player that has the clip starts it in its own time: each tone is measured from
        // where it sets in. Where none has it, nothing is heard for as long as a sound may take.
        const auto onsetOf = [&](const SoundRecording &sound, double tone) {
            return sound.toneOnset(tone, heardDb, sound.secondsAt(pressed));
        };
        const auto playedThrough = [&](const SoundRecording &sound) {
            return !heard.isEmpty() && std::ranges::all_of(heard, [&](double tone) {
                const std::optional<double> onset = onsetOf(sound, tone);
                return onset && sound.duration() > *onset + 0.6;
            });
        };
        server_.waitUntilRecorded(playedThrough, test::heardWithinMs);
        const SoundRecording sound = server_.stopRecording();

        const double from = sound.secondsAt(pressed);
        QCOMPARE(sound.firstSound(from).has_value(), !heard.isEmpty());
        for (double tone : heard) {
            const std::optional<double> onset = onsetOf(sound, tone);
            QVERIFY2(onset && sound.toneDb(tone, *onset + 0.1, *onset + 0.5) > heardDb,
                     qPrintable(QString::number(tone)));
        }
        for (double tone : unheard)
            QVERIFY2(sound.toneDb(tone, from, sound.duration()) < absentDb,
                     qPrintable(QString::number(tone)));
        // One player sounding is heard at the clip's own level, not doubled by the others.
        if (heard.size() == 1) {
            const double at = *onsetOf(sound, heard.front());
            QVERIFY(std::abs(sound.levelDb(at + 0.1, at + 0.5) - fullClipDb) < 1.5);
        }
    }

    // Presses come 2 s apart, well within the clip (3 s), so that each one cuts the play before
    // short and starts it again. A press is heard when the clip's start mark follows it up to
    // 1.2 s late, which a loaded machine may make it. A press that did not start the clip over
    // leaves the play before sounding on, with no mark until the next press: even where the
    // recording loses some of the sound under load, that mark comes well over 1.2 s on.
    void pressingAgainRestartsTheClip()
    {
        constexpr int pressCount = 20, pressMs = 2000;
        constexpr double early = 0.05, late = 1.2;
        auto trio = makeTrio(PageProfile);
        QVERIFY(server_.startRecording());
        // The first play opens the players' streams, which a loaded machine may take seconds
        // over: the presses that start it over come once it is heard.
        trio->PlayClip("3.3.m4a");
        QVERIFY(server_.waitUntilRecorded(soundingFor(0.5), test::heardWithinMs));
        std::vector<SoundRecording::Clock::time_point> presses;
        for (int i = 0; i < pressCount; ++i) {
            presses.push_back(now());
            QVERIFY(holdsBriefly([&] { trio->PlayClip("3.3.m4a"); }));
            QTest::qWait(pressMs);
        }
        const SoundRecording sound = server_.stopRecording();

        // A mark may break up when a busy machine lets the sink run dry for a moment: onsets
        // closer together than a restart can come are one start.
        const std::vector<double> marks = test::playStarts(sound, high, heardDb);
        const auto follows = [&](double mark, const auto &press) {
            const double at = sound.secondsAt(press);
            return mark > at - early && mark < at + late;
        };
        QString unheard;
        double latest = 0;
        for (const auto &press : presses) {
            const auto heard =
                std::ranges::find_if(marks, [&](double mark) { return follows(mark, press); });
            if (heard != marks.end()) {
                latest = std::max(latest, *heard - sound.secondsAt(press));
                continue;
            }
            const double at = sound.secondsAt(press);
            const auto next = std::ranges::find_if(marks, [at](double m) { return m > at; });
            unheard +=
                QStringLiteral(" press at %1 s, next mark %2;")
                    .arg(at, 0, 'f', 3)
                    .arg(next == marks.end() ? QStringLiteral("none")
                                             : QString::number(*next - at, 'f', 3) + " s on");
        }
        qInfo("the latest start heard came %.0f ms after its press", 1000 * latest);
        QVERIFY2(unheard.isEmpty(), qPrintable("unheard:" + unheard));
        // And no mark comes without a press, once the first play is under way.
        for (const double mark : marks) {
            if (mark < sound.secondsAt(presses.front()) - early)
                continue;
            const auto pressed = [&](const auto &press) {
                return follows(mark, press);
            };
            QVERIFY2(std::ranges::any_of(presses, pressed),
                     qPrintable(QStringLiteral("mark at %1 s").arg(mark)));
        }
    }

    // Stopping the trio or destroying it (as closing its screen does) silences it at once: a clip,
    // and the intro, whose output holds a second of sound ahead of the speakers.
    void silencingMidClip_data()
    {
        QTest::addColumn<bool>("intro");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("a clip, StopAll") << false << false;
        QTest::newRow("a clip, the trio destroyed") << false << true;
        QTest::newRow("the intro, StopAll") << true << false;
        QTest::newRow("the intro, the trio destroyed") << true << true;
    }
    void silencingMidClip()
    {
        QFETCH(bool, intro);
        QFETCH(bool, destroy);
        auto trio = makeTrio(intro ? IntroProfile : PageProfile);
        QVERIFY(holdsBriefly([&] { trio->StopAll(); })); // with nothing to stop
        QVERIFY(server_.startRecording());
        trio->PlayClip(intro ? "2020.mp4" : "4.1.m4a");
        QVERIFY(server_.waitUntilRecorded(soundingFor(0.6), test::heardWithinMs));
        const auto silenced = now();
        QVERIFY(holdsBriefly([&] { destroy ? trio.reset() : trio->StopAll(); }));
        const auto returned = now();
        QTest::qWait(1500);
        const SoundRecording sound = server_.stopRecording();

        const double at = sound.secondsAt(silenced);
        const double playingDb = intro ? fullClipDb + introUnderPageDb : fullClipDb;

        QVERIFY(sound.levelDb(at - 0.2, at) > playingDb - 6);
        QVERIFY(sound.levelDb(sound.secondsAt(returned) + test::silentAfterSeconds,
                              sound.duration()) < SoundRecording::silenceDb);
    }

    void aNewClipReplacesTheOldOne()
    {
        auto trio = makeTrio(PageProfile);
        QVERIFY(server_.startRecording());
        trio->PlayClip("4.1.m4a");
        QVERIFY(server_.waitUntilRecorded(soundingFor(0.6), test::heardWithinMs));
        const auto replaced = now();
        QVERIFY(holdsBriefly([&] { trio->PlayClip("4.2.m4a"); }));
        const auto returned = now();
        // The new clip is heard for a while, and the old one would still sound for a second and
        // more had it not been silenced.
        const auto newOnset = [&](const SoundRecording &sound) {
            return sound.toneOnset(higher, heardDb, sound.secondsAt(replaced));
        };
        QVERIFY(server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                const std::optional<double> onset = newOnset(sound);
                return onset &&
                       sound.duration() > std::max(*onset + 0.6, sound.secondsAt(returned) + 1.5);
            },
            test::heardWithinMs + 1500));
        const SoundRecording sound = server_.stopRecording();

        const double at = sound.secondsAt(replaced);
        QVERIFY(sound.toneDb(low, at - 0.2, at) > heardDb);
        QVERIFY(sound.toneDb(low, sound.secondsAt(returned) + test::silentAfterSeconds,
                             sound.duration()) < absentDb);
        const double onset = *newOnset(sound);
        QVERIFY(sound.toneDb(higher, onset + 0.1, onset + 0.6) > heardDb);
    }

    void brokenFilesAreSilentAndTheNextClipPlays_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::newRow("missing") << "5.1.m4a";
        QTest::newRow("empty") << "5.2.m4a";
        QTest::newRow("garbage") << "5.3.m4a";
        QTest::newRow("directory") << "5.4.m4a";
        QTest::newRow("unreadable") << "5.5.m4a";
    }
    void brokenFilesAreSilentAndTheNextClipPlays()
    {
        QFETCH(QString, clip);
        std::unique_ptr<PlayerTrio> trio;
        QVERIFY(server_.startRecording());
        {
            // The players' threads, made now, open files as any user would.
            const test::FileModesEnforced asAnyUser;
            trio = makeTrio(PageProfile);
        }
        QVERIFY(holdsBriefly([&] { trio->PlayClip(clip.toStdString()); }));
        QTest::qWait(1000); // for the players to meet the file, however busy the machine
        QVERIFY(holdsBriefly([&] { trio->StopAll(); }));
        const auto next = now();
        QVERIFY(holdsBriefly([&] { trio->PlayClip("3.1.m4a"); }));
        QVERIFY(server_.waitUntilRecorded(soundingFor(0.6), test::heardWithinMs));
        const SoundRecording sound = server_.stopRecording();

        const std::optional<double> start = sound.firstSound();
        QVERIFY(start && *start > sound.secondsAt(next));
        QVERIFY(sound.toneDb(low, *start + 0.1, *start + 0.5) > heardDb);
    }

    // The intro plays 10.5 dB under a page clip (volume 30 against 100) and loops without gaps,
    // under page clips and however long the interface thread is held up. The volume is in the
    // samples: the sound server's streams stay at 100 %.
    void introLoopsQuietlyWithoutGaps()
    {
        constexpr int loops = 50;
        auto pageTrio = makeTrio(PageProfile);
        auto introTrio = makeTrio(IntroProfile);
        QVERIFY(server_.startRecording());
        const auto pagePressed = now();
        pageTrio->PlayClip("4.1.m4a");
        const auto pageHeard = [&](const SoundRecording &sound) {
            return sound.firstSound(sound.secondsAt(pagePressed));
        };
        QVERIFY(server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                const std::optional<double> start = pageHeard(sound);
                return start && sound.duration() > *start + 0.6;
            },
            test::heardWithinMs));
        // Read while the clip is heard: a stream just made may not have its volume yet.
        const std::vector<int> pageVolumes = server_.streamVolumes();
        const auto pageStopped = now();
        pageTrio->StopAll();
        QVERIFY(server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                return sound.firstSilence(sound.secondsAt(pageStopped), 0.2).has_value();
            },
            test::heardWithinMs));
        const auto introStarted = now();
        introTrio->PlayClip("2020.mp4");
        const auto introHeard = [&](const SoundRecording &sound) {
            return sound.firstSound(sound.secondsAt(introStarted));
        };
        QVERIFY(server_.waitUntilRecorded(
            [&](const SoundRecording &sound) { return introHeard(sound).has_value(); },
            test::heardWithinMs));
        // The intro's stream alone, once the page clip's has gone, read while the intro is heard.
        std::vector<int> introVolumes;
        QVERIFY(QTest::qWaitFor(
            [&] {
                introVolumes = server_.streamVolumes();
                return introVolumes.size() == 1;
            },
            test::heardWithinMs));
        // The interface thread answers events for a moment, then is held up for longer than a
        // play lasts, again and again.
        for (int round = 0; round < 10; ++round) {
            QTest::qWait(50);
            QThread::msleep(300);
        }
        QVERIFY(server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                return sound.duration() > *introHeard(sound) + loops * markedSeconds + 0.1;
            },
            int(1000 * loops * markedSeconds) + test::heardWithinMs));
        const SoundRecording sound = server_.stopRecording();

        QCOMPARE(pageVolumes, std::vector<int>{100});
        QCOMPARE(introVolumes, std::vector<int>{100});
        const double pageStart = *pageHeard(sound);
        const std::optional<double> introStart = introHeard(sound);
        QVERIFY(introStart);
        // Every tone of the clips is at the same level, so the level of the whole looping sound
        // can be set against the page clip's.
        const double pageDb =
            test::soundingLevelDb(sound, pageStart + 0.1, pageStart + 0.5, absentDb);
        const double introDb =
            test::soundingLevelDb(sound, *introStart + 0.5, *introStart + 2.5, absentDb);
        qInfo("intro %.2f dB, page clip %.2f dB: %.2f dB apart", introDb, pageDb, introDb - pageDb);
        QVERIFY2(std::abs(introDb - pageDb - introUnderPageDb) <= 0.4,
                 qPrintable(QStringLiteral("intro %1 dB, page %2 dB").arg(introDb).arg(pageDb)));

        const std::vector<double> marks =
            sound.toneOnsets(high, introDb - 6, *introStart, sound.duration() - 0.05);
        QVERIFY2(int(marks.size()) >= loops, qPrintable(QString::number(marks.size())));
        const double gap = sound.longestSilence(*introStart, sound.duration() - 0.05);
        QVERIFY2(gap < 0.05, qPrintable(QStringLiteral("silent for %1 s").arg(gap)));
    }

    // The intro's picture is never decoded nor shown (the players are hidden): no video decoder
    // or video output is made, not even to be tried. Its sound is decoded by faad where faad is
    // installed, libav's decoder being the fallback, and heard at its level.
    void theIntrosPictureIsNeverDecoded()
    {
        const test::ElementWatch elements;
        auto introTrio = makeTrio(IntroProfile);
        QVERIFY(server_.startRecording());
        const auto started = now();
        introTrio->PlayClip("2020.mp4");
        server_.waitUntilRecorded(soundingFor(0.8), test::heardWithinMs);
        const SoundRecording sound = server_.stopRecording();

        const std::optional<double> heard = sound.firstSound(sound.secondsAt(started));
        QVERIFY2(heard, "the intro is heard");
        QVERIFY2(sound.toneDb(low, *heard + 0.2, *heard + 0.8) > heardDb + introUnderPageDb,
                 "the intro's tune");
        const QList<test::ElementWatch::Element> made = elements.made();
        const QString what = elements.describe();
        QVERIFY2(std::ranges::none_of(made, &test::ElementWatch::Element::isPictureElement),
                 qPrintable(what));
        QList<test::ElementWatch::Element> decoders;
        std::ranges::copy_if(made, std::back_inserter(decoders),
                             &test::ElementWatch::Element::isSoundDecoder);
        QVERIFY2(!decoders.isEmpty(), qPrintable(what));
        if (GstElementFactory *faad = gst_element_factory_find("faad")) {
            gst_object_unref(faad);
            QVERIFY2(std::ranges::all_of(decoders,
                                         [](const test::ElementWatch::Element &decoder) {
                                             return decoder.factory == QLatin1String("faad");
                                         }),
                     qPrintable(what));
        }
    }

    // A clip is played exactly playCount times in a row, then falls silent: also after it was
    // started over and over again; after it was started over while a slow lookup held its player
    // up, so that the ends of the plays it left behind were still waiting when the new play began;
    // and when it cannot seek and has to be opened anew for each play.
    void playsEndAfterExactlyPlayCount_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<int>("lookupMs");
        QTest::newRow("three plays") << QString() << 0 << 0;
        QTest::newRow("restarted again and again") << QString() << 40 << 0;
        QTest::newRow("restarted while a lookup is slow") << QString() << 3 << 400;
        QTest::newRow("a clip that cannot seek") << unseekableRoot << 0 << 0;
    }
    void playsEndAfterExactlyPlayCount()
    {
        QFETCH(QString, root);
        QFETCH(int, restarts);
        QFETCH(int, lookupMs);
        const ClipLookup files =
            lookupIn(allUnder(QDir(mountRoot_.path()).filePath(root).toStdString()));
        auto trio = std::make_unique<PlayerTrio>(
            threePlays, gstPlayerFactory([files, lookupMs](const std::string &url) {
                QThread::msleep(unsigned(lookupMs));
                return files(url);
            }));
        QVERIFY(server_.startRecording());
        trio->PlayClip("6.2.m4a");
        // Restarts come as fast as the player takes them, so that the end of a play it is just
        // leaving may still be on its way when the next play begins. Behind a slow lookup, each
        // comes as the play before enters its last play, whose end then comes in while the
        // lookup holds the player up; the old play has fallen silent long before the new one
        // begins, however late a loaded machine lets the player begin either.
        for (int i = 0; i < restarts; ++i) {
            QThread::usleep(lookupMs > 0 ? 1000 * unsigned(lookupMs + 120) : 100 + 100 * (i % 8));
            trio->PlayClip("6.2.m4a");
        }
        const auto lastPress = now();
        // The new play begins once the lookup is over; until then the old one may go on.
        const auto newPlay = [&](const SoundRecording &sound) {
            return sound.secondsAt(lastPress) + lookupMs / 1000.0 - 0.02;
        };
        // Listened to until the plays have been followed by a second of silence.
        server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                const std::optional<double> start = sound.firstSound(newPlay(sound));
                return start && sound.firstSilence(*start, 1.0);
            },
            lookupMs + test::heardWithinMs + 1000);
        const SoundRecording sound = server_.stopRecording();

        const std::vector<double> marks = sound.toneOnsets(high, heardDb, newPlay(sound));
        QCOMPARE(int(marks.size()), threePlays.playCount);
        QVERIFY(sound.toneDb(low, marks.back() + 0.03, marks.back() + 0.09) > heardDb);
        QVERIFY(sound.levelDb(marks.back() + 0.15, sound.duration()) < SoundRecording::silenceDb);
    }

    // Pressed again just as the clip ends, while a slow folder holds the player up: the clip
    // starts over, although the end of the play it leaves behind comes in after the new play has
    // begun.
    void pressedAgainAsItEndsWhileALookupIsSlow()
    {
        constexpr int lookupMs = 300;
        constexpr double clipSeconds = 0.4;
        const ClipLookup files = lookupIn(allUnder(mountRoot_.path().toStdString()));
        auto trio = std::make_unique<PlayerTrio>(PageProfile,
                                                 gstPlayerFactory([files](const std::string &url) {
                                                     QThread::msleep(lookupMs);
                                                     return files(url);
                                                 }));
        QVERIFY(server_.startRecording());
        const auto first = now();
        trio->PlayClip("6.3.m4a");
        std::optional<double> start;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const SoundRecording sound = server_.recordedSoFar();
                start = sound.firstSound(sound.secondsAt(first));
                return start.has_value();
            },
            test::heardWithinMs));
        // Pressed again so that the clip ends while the press is being looked up.
        const SoundRecording soFar = server_.recordedSoFar();
        QTest::qWait(int(1000 * (*start + clipSeconds - soFar.duration())) - lookupMs * 2 / 3);
        const auto again = now();
        trio->PlayClip("6.3.m4a");
        const auto restarts = [&](const SoundRecording &sound) {
            return sound.toneOnsets(high, heardDb, sound.secondsAt(again));
        };
        server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                const std::vector<double> marks = restarts(sound);
                return !marks.empty() && sound.duration() > marks.front() + clipSeconds + 0.1;
            },
            lookupMs + test::heardWithinMs);
        const SoundRecording sound = server_.stopRecording();

        const std::vector<double> marks = restarts(sound);
        QVERIFY2(!marks.empty(), "the clip starts over");
        QVERIFY2(sound.toneDb(low, marks.front() + 0.1, marks.front() + 0.35) > heardDb,
                 "and plays to its end");
    }

    // All 500 of the intro's plays are heard, and not one more: a very short intro makes them
    // quick to count, by how long the tune lasts.
    void theIntroEndsAfterItsFiveHundredPlays()
    {
        auto trio = makeTrio(IntroProfile, shortIntroRoot);
        QVERIFY(server_.startRecording());
        const auto started = now();
        trio->PlayClip("2020.mp4");
        const double expected = IntroProfile.playCount * shortIntroSeconds;
        // Listened to until the tune has been followed by half a second of silence.
        server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                const std::optional<double> first = sound.firstSound(sound.secondsAt(started));
                return first && sound.firstSilence(*first, 0.5);
            },
            int(1000 * expected) + test::heardWithinMs);
        const SoundRecording sound = server_.stopRecording();

        const std::optional<double> first = sound.firstSound(sound.secondsAt(started));
        QVERIFY(first);
        const std::optional<double> silence = sound.firstSilence(*first, 0.05);
        QVERIFY2(silence, "the intro ends");
        const double plays = (*silence - *first) / shortIntroSeconds;
        QVERIFY2(std::abs(plays - IntroProfile.playCount) < 10,
                 qPrintable(QStringLiteral("%1 plays heard").arg(plays)));
    }

    // Starting the looping intro over, as often as the start screen may, never silences it for
    // longer than a start may take, and it goes on looping.
    void aLoopingIntroStartedOverKeepsLooping()
    {
        // A start may come this late on a loaded machine: the intro is heard again within it.
        constexpr double late = 1.2;
        const double introDb = fullClipDb + introUnderPageDb;
        auto trio = makeTrio(IntroProfile);
        QVERIFY(server_.startRecording());
        trio->PlayClip("2020.mp4");
        std::vector<SoundRecording::Clock::time_point> presses;
        for (int round = 0; round < 8; ++round) {
            QTest::qWait(230 + 23 * round);
            presses.push_back(now());
            QVERIFY(holdsBriefly([&] { trio->PlayClip("2020.mp4"); }));
        }
        // Each start is a new stream. The one before may sound on for a moment after the press,
        // and the server may begin the new one some tens of milliseconds later: the new stream's
        // first mark is the first after the silence between the two, if there is one.
        const auto restarted = [&](const SoundRecording &sound) -> std::optional<double> {
            const double last = sound.secondsAt(presses.back());
            const std::optional<double> between = sound.firstSilence(last, SoundRecording::window);
            const double from = between && *between < last + late ? *between : last;
            const std::vector<double> marks = sound.toneOnsets(high, introDb - 6, from);
            return marks.empty() ? std::nullopt : std::optional(marks.front());
        };
        server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                const std::optional<double> at = restarted(sound);
                return at && sound.duration() > *at + 1.5;
            },
            test::heardWithinMs + 1500);
        const SoundRecording sound = server_.stopRecording();

        const std::vector<double> marks = sound.toneOnsets(high, introDb - 6);
        for (const auto &press : presses) {
            const double at = sound.secondsAt(press);
            QVERIFY2(std::ranges::any_of(marks, [at](double m) { return m > at && m < at + late; }),
                     qPrintable(QStringLiteral("not heard again after %1 s").arg(at)));
        }
        const std::optional<double> newStream = restarted(sound);
        QVERIFY2(newStream, "heard after the last start");
        const auto after = std::ranges::count_if(marks, [&](double m) { return m >= *newStream; });
        QVERIFY2(after >= 13,
                 qPrintable(QStringLiteral("%1 plays after the last start").arg(after)));
        // From the last start on, the intro loops without a gap.
        QVERIFY(sound.longestSilence(*newStream, sound.duration()) < 0.05);
    }

    // What desktops do to their sound server. Whatever it is, the intro is back within 15 s (the
    // player tries the output again at least every 8 s, and a loaded machine adds seconds to the
    // server's own start), the next click plays on the output that is the default now, and the
    // interface thread is never held up.
    void outputEvents_data()
    {
        QTest::addColumn<QString>("event");
        for (const char *event :
             {"server restarted", "server appears late", "default output switched", "server hung"})
            QTest::newRow(event) << event;
    }
    void outputEvents()
    {
        QFETCH(QString, event);
        const bool late = event == "server appears late";
        if (late)
            server_.stop();
        InterfaceProbe answer;
        std::unique_ptr<PlayerTrio> intro, page;
        answer.act([&] {
            intro = makeTrio(IntroProfile);
            page = makeTrio(PageProfile);
        });
        answer.act([&] { intro->PlayClip("2020.mp4"); });
        answer.wait(late ? 1200 : 400);

        QString output = SoundServer::mainOutput;
        if (event == "server restarted") {
            server_.stop();
            answer.wait(300);
            QVERIFY(server_.start());
        } else if (late) {
            QVERIFY(server_.start());
        } else if (event == "default output switched") {
            output = "headphones";
            QVERIFY(server_.switchToNewOutput(output));
        } else {
            server_.hang();
            for (const char *clip : {"3.4.m4a", "3.1.m4a"}) {
                answer.act([&] { page->PlayClip(clip); });
                answer.act([&] { page->StopAll(); });
            }
            answer.wait(1000);
            server_.resume();
        }
        const auto back = now();
        QVERIFY(server_.startRecording(output));
        const double introDb = fullClipDb + introUnderPageDb;
        const auto introHeard = [&] {
            const SoundRecording sound = server_.recordedSoFar();
            return sound.toneOnsets(high, introDb - 6, sound.secondsAt(back)).size() >= 3;
        };
        QVERIFY2(answer.waitFor(introHeard, 15'000), "the intro is back within 15 s");
        const auto clicked = now();
        answer.act([&] { page->PlayClip("3.4.m4a"); });
        const auto clickOnset = [&](const SoundRecording &sound) {
            return sound.toneOnset(middle, heardDb, sound.secondsAt(clicked));
        };
        answer.waitFor(
            [&] {
                const SoundRecording sound = server_.recordedSoFar();
                const std::optional<double> onset = clickOnset(sound);
                return onset && sound.duration() > *onset + 0.6;
            },
            test::heardWithinMs);
        answer.act([&] {
            intro.reset();
            page.reset();
        });
        const SoundRecording sound = server_.stopRecording();

        const std::optional<double> onset = clickOnset(sound);
        QVERIFY2(onset && sound.toneDb(middle, *onset + 0.1, *onset + 0.5) > heardDb,
                 "the next click plays on the current output");
        QVERIFY2(answer.longestMs() < test::waitingMs,
                 qPrintable(QString::number(answer.longestMs())));
        if (event == "default output switched")
            QVERIFY(server_.start()); // back to a single output
    }

    // The sound server hangs for a couple of seconds and comes back, as after a suspend and resume
    // or while the machine swaps hard. The outputs stood still meanwhile and count as lost: the
    // intro is opened again on a new stream of the server and heard as after a restart, and the
    // clip that was sounding is simply over. The interface thread is never held up.
    void aStalledOutputIsOpenedAgain()
    {
        InterfaceProbe answer;
        std::unique_ptr<PlayerTrio> intro, page;
        answer.act([&] {
            intro = makeTrio(IntroProfile);
            page = makeTrio(PageProfile);
        });
        QVERIFY(server_.startRecording());
        const auto started = now();
        answer.act([&] {
            intro->PlayClip("2020.mp4");
            page->PlayClip("4.2.m4a"); // three seconds long
        });
        const double introDb = fullClipDb + introUnderPageDb;
        const auto introSince = [&](SoundRecording::Clock::time_point since) {
            return [&, since] {
                const SoundRecording sound = server_.recordedSoFar();
                return sound.toneOnsets(high, introDb - 6, sound.secondsAt(since)).size() >= 3;
            };
        };
        QVERIFY2(answer.waitFor(introSince(started), 10'000), "the intro plays");
        const SoundRecording before = server_.stopRecording();
        const double clipAt = *before.firstSound(before.secondsAt(started));
        QVERIFY2(before.toneDb(higher, before.duration() - 0.2, before.duration()) > heardDb,
                 "the clip sounds as the server hangs");
        QVERIFY2(before.duration() - clipAt < 2.0, "with a second or more of it to come");
        const std::vector<int> streamsBefore = server_.streamNumbers();
        QCOMPARE(streamsBefore.size(), std::size_t(2));

        server_.hang();
        answer.wait(2500);
        server_.resume();
        const auto resumed = now();
        QVERIFY(server_.startRecording());
        QVERIFY2(answer.waitFor(introSince(resumed), 10'000), "the intro is back within 10 s");
        const std::vector<int> streamsAfter = server_.streamNumbers();
        const SoundRecording after = server_.stopRecording();
        answer.act([&] {
            intro.reset();
            page.reset();
        });

        QCOMPARE(streamsAfter.size(), std::size_t(1));
        QVERIFY2(std::ranges::find(streamsBefore, streamsAfter.front()) == streamsBefore.end(),
                 "the intro plays on a new stream");
        QVERIFY2(after.toneDb(higher, 0, after.duration()) < absentDb, "the clip is over");
        QVERIFY2(answer.longestMs() < test::waitingMs,
                 qPrintable(QString::number(answer.longestMs())));
    }

    // Damaged intros and clips, made from good ones by a seeded generator (bytes flipped, ends
    // cut off, boxes of wrong sizes): none takes the program down, each leaves nothing behind,
    // and the next good clip plays.
    void damagedFilesNeverCrashAndTheNextClipPlays()
    {
        constexpr unsigned files = 360, warmUp = 160;
        const QString folder = damagedRoot + '/' + thirdFolder;
        QVERIFY(test::writeToneClip(clipFile(folder, "good-intro.mp4"), {{low, 0.2}}, true));
        QVERIFY(writeClip(folder, "good-clip.m4a", {{middle, 0.2}}));
        const QByteArray intro = readClip(folder, "good-intro.mp4");
        const QByteArray clip = readClip(folder, "good-clip.m4a");
        auto introTrio = makeTrio(IntroProfile, damagedRoot);
        auto pageTrio = makeTrio(PageProfile, damagedRoot);
        std::mt19937 pace(2020);
        // Resident memory, sampled every few files after a warm-up: a noisy figure (allocators
        // keep some memory back at random), so the middle samples of the first and last stretch
        // are compared.
        std::vector<qint64> early, late;
        for (unsigned seed = 0; seed < files; ++seed) {
            QVERIFY(replaceClip(folder, "2020.mp4", test::damagedCopy(intro, seed)));
            QVERIFY(replaceClip(folder, "7.1.m4a", test::damagedCopy(clip, seed + files)));
            // Stopped first, so that each damaged file is opened rather than the one before
            // started over.
            QVERIFY(holdsBriefly([&] {
                introTrio->StopAll();
                introTrio->PlayClip("2020.mp4");
                pageTrio->StopAll();
                pageTrio->PlayClip("7.1.m4a");
            }));
            QTest::qWait(int(pace() % 25));
            if (seed >= warmUp && seed % 10 == 0)
                (seed < (files + warmUp) / 2 ? early : late).push_back(residentKiB());
        }
        introTrio->StopAll();
        const auto median = [](std::vector<qint64> samples) {
            std::ranges::sort(samples);
            return samples[samples.size() / 2];
        };
        const qint64 residentEarly = median(early), residentLate = median(late);

        QVERIFY(replaceClip(folder, "7.1.m4a", clip));
        QVERIFY(server_.startRecording());
        const auto pressed = now();
        pageTrio->PlayClip("7.1.m4a");
        const auto goodOnset = [&](const SoundRecording &sound) {
            return sound.toneOnset(middle, heardDb, sound.secondsAt(pressed));
        };
        server_.waitUntilRecorded(
            [&](const SoundRecording &sound) {
                const std::optional<double> onset = goodOnset(sound);
                return onset && sound.duration() > *onset + 0.3;
            },
            test::heardWithinMs);
        const SoundRecording sound = server_.stopRecording();
        const std::optional<double> onset = goodOnset(sound);
        QVERIFY2(onset && sound.toneDb(middle, *onset, *onset + 0.15) > heardDb,
                 "the good clip plays");
        qInfo("resident memory %lld KiB over damaged files %u to %u, %lld KiB up to %u",
              residentEarly, warmUp, (files + warmUp) / 2, residentLate, files);
        QVERIFY(residentLate <= residentEarly * 105 / 100);
    }

    // Drive D: hangs: every lookup there waits. The players of the other folders play and stop
    // at once, the interface thread is never held, and once D: answers again its player carries
    // out only the newest command it was given, not those overtaken meanwhile.
    void aStuckLookupHoldsUpNobody()
    {
        auto gate = std::make_shared<Gate>();
        const ClipLookup real = lookupIn(allUnder(mountRoot_.path().toStdString()));
        auto trio = std::make_unique<PlayerTrio>(
            PageProfile, gstPlayerFactory([gate, real](const std::string &url) {
                if (url.starts_with("D:"))
                    gate->pass();
                return real(url);
            }));
        InterfaceProbe answer;
        // Whether a tone has been heard for a while since a moment.
        const auto heardSince = [&](double tone, SoundRecording::Clock::time_point since) {
            return [&, tone, since] {
                const SoundRecording sound = server_.recordedSoFar();
                const std::optional<double> onset =
                    sound.toneOnset(tone, heardDb, sound.secondsAt(since));
                return onset && sound.duration() > *onset + 0.3;
            };
        };
        QVERIFY(server_.startRecording());
        const auto first = now();
        answer.act([&] { trio->PlayClip("8.1.m4a"); });
        QVERIFY2(answer.waitFor(heardSince(middle, first), test::heardWithinMs), "the first press");
        const auto stopped = now();
        answer.act([&] { trio->StopAll(); });
        const auto stopReturned = now();
        answer.wait(int(1000 * test::silentAfterSeconds) + 500);
        answer.act([&] { trio->PlayClip("8.2.m4a"); }); // on D: only, and overtaken
        const auto second = now();
        answer.act([&] { trio->PlayClip("8.1.m4a"); });
        QVERIFY2(answer.waitFor(heardSince(middle, second), test::heardWithinMs),
                 "the second press");
        const auto opened = now();
        gate->open();
        answer.waitFor(heardSince(higher, opened), test::heardWithinMs);
        const SoundRecording sound = server_.stopRecording();

        const double stoppedAt = sound.secondsAt(stopped), secondAt = sound.secondsAt(second);
        const double openedAt = sound.secondsAt(opened);
        QVERIFY2(sound.toneDb(middle, stoppedAt - 0.2, stoppedAt) > heardDb, "sounding until");
        QVERIFY2(sound.levelDb(sound.secondsAt(stopReturned) + test::silentAfterSeconds, secondAt) <
                     SoundRecording::silenceDb,
                 "the stop");
        QVERIFY2(sound.toneDb(higher, 0, openedAt) < absentDb, "nothing from D: while it hangs");
        const std::optional<double> fromD = sound.toneOnset(higher, heardDb, openedAt);
        QVERIFY2(fromD && sound.toneDb(higher, *fromD + 0.1, *fromD + 0.3) > heardDb,
                 "D:'s player plays the newest command once D: answers");
        QVERIFY2(sound.toneDb(high, 0, sound.duration()) < absentDb,
                 "the overtaken one is dropped");
        QVERIFY2(answer.longestMs() < test::waitingMs,
                 qPrintable(QString::number(answer.longestMs())));
    }

private:
    static constexpr double shortIntroSeconds = 0.01;

    static SoundRecording::Clock::time_point now() { return SoundRecording::Clock::now(); }

    // Whether the recording has held sound for this long, from the first sound on.
    static std::function<bool(const SoundRecording &)> soundingFor(double seconds)
    {
        return [seconds](const SoundRecording &sound) {
            const std::optional<double> start = sound.firstSound();
            return start && sound.duration() > *start + seconds;
        };
    }

    std::unique_ptr<PlayerTrio> makeTrio(const PlayerProfile &profile,
                                         const QString &root = {}) const
    {
        const QString folder = QDir(mountRoot_.path()).filePath(root);
        return std::make_unique<PlayerTrio>(profile,
                                            gstPlayerFactory(allUnder(folder.toStdString())));
    }

    // Whether the call returned without waiting, as every call of the interface thread must.
    static bool holdsBriefly(const std::function<void()> &call)
    {
        QElapsedTimer timer;
        timer.start();
        call();
        const qint64 held = timer.elapsed();
        if (held >= test::waitingMs)
            qWarning("the interface thread was held for %lld ms", held);
        return held < test::waitingMs;
    }

    QString clipFile(const QString &folder, const QString &clip) const
    {
        return QDir(mountRoot_.path()).filePath(folder + '/' + clip);
    }

    bool writeClip(const QString &folder, const QString &clip, const std::vector<Tone> &tones) const
    {
        return test::writeToneClip(clipFile(folder, clip), tones);
    }

    QByteArray readClip(const QString &folder, const QString &clip) const
    {
        QFile file(clipFile(folder, clip));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Replaced as a whole, so that a player still reading the old file reads it to its end.
    bool replaceClip(const QString &folder, const QString &clip, const QByteArray &contents) const
    {
        QSaveFile file(clipFile(folder, clip));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
               file.commit();
    }

    void writeBrokenClips() const
    {
        // 5.1.m4a is missing.
        QFile empty(clipFile(thirdFolder, "5.2.m4a"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        QFile garbage(clipFile(thirdFolder, "5.3.m4a"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            garbage.putChar(char((i * 7919) % 251));
        QVERIFY(QDir(mountRoot_.path()).mkpath(thirdFolder + "/5.4.m4a"));
        // A real clip that nobody may read.
        QVERIFY(QFile::copy(clipFile(thirdFolder, "3.1.m4a"), clipFile(thirdFolder, "5.5.m4a")));
        QVERIFY(QFile::setPermissions(clipFile(thirdFolder, "5.5.m4a"), {}));
    }

    SoundServer server_;
    QTemporaryDir mountRoot_;
};

QTEST_GUILESS_MAIN(PlayerSoundTest)
#include "player_sound_test.moc"
