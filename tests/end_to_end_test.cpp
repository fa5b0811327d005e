// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "book_tour.h"
#include "catalogue.h"
#include "desktop_session.h"
#include "own_install_folders.h"
#include "sound_recording.h"
#include "sound_server.h"
#include "time_bounds.h"
#include "tone_clip.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace tivak;
using namespace tivak::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double introHz = 440;
constexpr double heardDb = -45; // a tone clearly above the silence of the null sink

// Test clips: each a tone of its own, so that what is heard tells which clip played.
struct TestClip
{
    const char *path; // under the folder that stands in for /mnt
    Tone tone;
    bool video;
};
const TestClip testClips[] = {
    // The intro sits in a folder spelled in another letter case, as Windows would accept it.
    {"c/PROGRAM FILES (X86)/tivak/2020.MP4", {introHz, 0.5}, true},
    {"d/Tivak/1.1.M4a", {1000, 0.6}, false},
    {"d/Tivak/1.2.M4a", {700, 8.0}, false},
    {"d/Tivak/4.5.m4a", {1500, 0.6}, false},
    {"d/Tivak/8.3.m4a", {2000, 0.6}, false},
};

constexpr char gStreamerHeldUpTest[] = "gStreamerStartingUpHoldsUpNoWindow";

// While it lives, a program started gets a plugin registry of GStreamer's that is still to be
// built, in the given folder, and a plugin that holds the building up until the gate file exists.
class GStreamerHeldUp
{
public:
    GStreamerHeldUp(const std::optional<QString> &gate, const QString &folder)
    {
        if (!gate)
            return;
        const QByteArray plugins = qgetenv("GST_PLUGIN_PATH_1_0");
        set("GST_PLUGIN_PATH_1_0",
            TIVAK_GATED_PLUGIN_FOLDER + (plugins.isEmpty() ? QByteArray() : ':' + plugins));
        set("GST_REGISTRY_1_0", QFile::encodeName(folder + "/registry.bin"));
        set("TIVAK_TEST_GATE", QFile::encodeName(*gate));
    }
    ~GStreamerHeldUp()
    {
        for (const auto &[name, value] : before_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    GStreamerHeldUp(const GStreamerHeldUp &) = delete;
    GStreamerHeldUp &operator=(const GStreamerHeldUp &) = delete;

private:
    void set(const char *name, const QByteArray &value)
    {
        before_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                   : std::nullopt);
        qputenv(name, value);
    }

    std::vector<std::pair<const char *, std::optional<QByteArray>>> before_;
};

} // namespace

// The real program on a virtual display with a window manager, driven by mouse and keyboard,
// heard through a private sound server. It is given a /mnt of its own (a mount namespace), so
// that it finds the test's clips where it looks for an installation, and an empty data folder, so
// that it hears no recording installed on this machine.
class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("unshare").isEmpty() || geteuid() != 0)
            QSKIP("NOT RUN: the book is given its own /mnt through a mount namespace, "
                  "which needs root and unshare");
        desktop_ = std::make_unique<DesktopSession>();
        if (!desktop_->isRunning())
            QSKIP(qPrintable("NOT RUN: no virtual display: " + desktop_->failure()));
        sound_ = std::make_unique<SoundServer>();
        if (!sound_->isRunning())
            QSKIP(qPrintable("NOT RUN: no sound server: " + sound_->failure()));
        QVERIFY(mount_.isValid());
        for (const TestClip &clip : testClips) {
            const QString path = mount_.filePath(clip.path);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY2(writeToneClip(path, {clip.tone}, clip.video), clip.path);
        }
    }

    void init()
    {
        tour_ = std::make_unique<BookTour>(*desktop_, QStringLiteral(TIVAK_SCREENSHOT_FOLDER));
        QVERIFY(sound_->startRecording());
        const GStreamerHeldUp held(QByteArrayView(QTest::currentTestFunction()) ==
                                           gStreamerHeldUpTest
                                       ? std::optional<QString>(gate_.filePath("open"))
                                       : std::nullopt,
                                   gate_.path());
        QVERIFY(tour_->start(
            "unshare", withOwnInstallFolders(mount_.path(), QStringLiteral(TIVAK_EXECUTABLE))));
    }

    void aTourOfTheBook()
    {
        // The start screen opens maximised, the intro sounding.
        auto start = tour_->startScreen();
        QVERIFY(start);
        QCOMPARE(start->title, QStringLiteral("tîvak"));
        QThread::msleep(1500);
        tour_->snap("Form9", start);
        QVERIFY2(heardSince(introHz, {}), "the intro, before any page is opened");

        // "Ndûusko" opens page 1 in front of the start screen.
        auto page = tour_->openBook();
        QVERIFY(page);
        QCOMPARE(page->title, QStringLiteral("tîvak"));
        QVERIFY(desktop_->visibleWindow("Form9"));
        tour_->snap("Form1", page);
        // Each speaker is heard before the next step, which would silence it.
        QVERIFY2(heardSince(1000, tour_->pressSpeaker(1, "Command6", *page)), "the lion");

        // Round the ring with next, every page in turn; speakers heard on pages 4 and 8.
        for (int from = 1; from <= catalogue::pageCount; ++from) {
            const int to = catalogue::nextPage(from);
            page = tour_->turn(from, true, *page);
            QVERIFY2(page, qPrintable(QStringLiteral("next from page %1").arg(from)));
            if (to != 1)
                tour_->snap(QStringLiteral("Form%1").arg(to), page);
            if (to == 4)
                QVERIFY2(heardSince(1500, tour_->pressSpeaker(4, "Command8", *page)),
                         "the ostrich");
            if (to == 8)
                QVERIFY2(heardSince(2000, tour_->pressSpeaker(8, "Command7", *page)),
                         "the hedgehog");
        }
        // And back with previous, from page 1 to page 8.
        QVERIFY(tour_->turn(1, false, *page));

        // "Su" opens the about box; "Zabti" puts it away.
        const auto about = tour_->openAbout();
        QVERIFY(about);
        QCOMPARE(about->title, QStringLiteral("Su"));
        QThread::msleep(300);
        tour_->snap("frmAbout", about);
        QVERIFY(tour_->closeAbout(*about));

        // "Ndurui" asks; Esc leaves everything as it was, OK (the default, Return) ends the book.
        QVERIFY(tour_->quitWith("Escape"));
        QVERIFY(!tour_->program().waitForFinished(1000));
        QVERIFY(desktop_->visibleWindow("Form9") && desktop_->visibleWindow("Form8"));
        QVERIFY(tour_->quitWith("Return"));
        QVERIFY(tour_->program().waitForFinished(shownWithinMs));
        QCOMPARE(tour_->program().exitStatus(), QProcess::NormalExit);
        QCOMPARE(tour_->program().exitCode(), 0);
        const auto endedAt = Clock::now();
        QThread::msleep(1500);

        // Everything is silent once the book has ended.
        const SoundRecording heard = sound_->stopRecording();
        const double after = heard.secondsAt(endedAt) + silentAfterSeconds;
        QVERIFY(heard.levelDb(after, heard.duration()) < SoundRecording::silenceDb);
    }

    void closingTheStartScreenEndsTheBookMidClip()
    {
        auto start = tour_->startScreen();
        QVERIFY(start);
        auto page = tour_->openBook();
        QVERIFY(page);
        const auto clipAt = tour_->pressSpeaker(1, "Command4", *page); // an eight-second clip
        QVERIFY2(heardSince(700, clipAt), "the clip is playing");

        // Alt+F4 on the start screen, as a reader closes it.
        desktop_->click(start->client.bottomRight() - QPoint(40, 40));
        QThread::msleep(200);
        desktop_->key("alt+F4");
        QVERIFY(tour_->program().waitForFinished(shownWithinMs));
        QCOMPARE(tour_->program().exitStatus(), QProcess::NormalExit);
        const auto endedAt = Clock::now();
        QThread::msleep(1500);

        const SoundRecording heard = sound_->stopRecording();
        const double after = heard.secondsAt(endedAt) + silentAfterSeconds;
        QVERIFY2(heard.levelDb(after, heard.duration()) < SoundRecording::silenceDb,
                 "the clip does not outlive the book");
    }

    // GStreamer's start-up holds up only the players, however long it takes: here the plugin
    // registry is built afresh, as on the first start after plugin packages changed, and one
    // plugin holds the building up until the test lets it go. Meanwhile the start screen opens and
    // answers the reader; the intro, asked for at start-up, sounds once GStreamer is ready.
    void gStreamerStartingUpHoldsUpNoWindow()
    {
        const QString gate = gate_.filePath("open");
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(gate + ".reached"); }, 20000),
                 "GStreamer builds its plugin registry");
        const auto start = tour_->startScreen();
        QVERIFY2(start, "the start screen opens meanwhile");
        const auto about = tour_->openAbout();
        QVERIFY2(about, "and answers the reader");
        QVERIFY(tour_->closeAbout(*about));
        const SoundRecording held = sound_->recordedSoFar();
        QVERIFY2(held.levelDb(0, held.duration()) < SoundRecording::silenceDb,
                 "no sound while GStreamer is held up");

        QFile opened(gate);
        QVERIFY(opened.open(QIODevice::WriteOnly));
        const auto openedAt = Clock::now();
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const SoundRecording sound = sound_->recordedSoFar();
                         const double from = sound.secondsAt(openedAt);
                         return sound.duration() > from + 0.5 &&
                                sound.toneDb(introHz, sound.duration() - 0.5, sound.duration()) >
                                    heardDb;
                     },
                     30000),
                 "the intro sounds once GStreamer is ready");
    }

    void cleanup()
    {
        tour_.reset();
        sound_->stopRecording();
    }

private:
    // Waits until the tone has been heard for half a second since the moment (since the recording
    // began, without one); whether it has.
    bool heardSince(double hertz, std::optional<Clock::time_point> since) const
    {
        return sound_->waitUntilRecorded(
            [&](const SoundRecording &heard) {
                const std::optional<double> onset =
                    heard.toneOnset(hertz, heardDb, since ? heard.secondsAt(*since) : 0.0);
                return onset && heard.duration() > *onset + 0.5;
            },
            heardWithinMs);
    }

    std::unique_ptr<DesktopSession> desktop_;
    std::unique_ptr<SoundServer> sound_;
    std::unique_ptr<BookTour> tour_;
    QTemporaryDir mount_;
    QTemporaryDir gate_; // GStreamer's plugin registry and the gate of its held-up plugin
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
