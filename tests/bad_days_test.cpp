// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole book on bad days: broken clip files in every folder, no sound server, clicks as fast
// as they come, a page closed or the program ended in the middle of a clip. Whatever happens, the
// book goes on silently, shows no dialog and answers the reader at once.
#include "catalogue.h"
#include "file_modes_enforced.h"
#include "graphical_button.h"
#include "gst_player_factory.h"
#include "interface_probe.h"
#include "page_screen.h"
#include "screen_registry.h"
#include "sound_server.h"
#include "start_screen.h"
#include "time_bounds.h"
#include "tone_clip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

using namespace tivak;
using test::InterfaceProbe;
using test::SoundRecording;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double introHz = 400, goodHz = 1000, longHz = 650;
constexpr double heardDb = -20; // the page clips are half of full scale, about -9 dB
constexpr double absentDb = -40;

const QStringList folders{"c/Program files/Tivak", "c/Program files (x86)/Tivak", "d/Tivak"};

// The start screen and the eight pages, with the real players looking under a test folder.
struct Book
{
    PlayerFactory players;
    ScreenRegistry registry;

    explicit Book(const QString &mountRoot)
        : Book(gstPlayerFactory(allUnder(mountRoot.toStdString())))
    {}
    explicit Book(PlayerFactory factory) : players(std::move(factory))
    {
        registry.define(ScreenId::Form9, [this](ScreenRegistry &r) {
            return std::make_unique<StartScreen>(r, players);
        });
        for (int page = 1; page <= catalogue::pageCount; ++page) {
            registry.define(catalogue::screenOf(page), [this, page](ScreenRegistry &r) {
                return std::make_unique<PageScreen>(r, page, players);
            });
        }
        registry.Show(ScreenId::Form9);
    }

    Screen *openPage(int page)
    {
        registry.Show(catalogue::screenOf(page));
        return registry.find(catalogue::screenOf(page));
    }
    void press(int page, const char *control)
    {
        Screen *screen = registry.find(catalogue::screenOf(page));
        QTest::mouseClick(screen->findChild<GraphicalButton *>(control), Qt::LeftButton);
    }
};

// Nothing but the book's own windows is on screen: no error dialog, no message box.
bool onlyTheBookIsShown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<Screen *>(window))
            return false;
    }
    return true;
}

// The book in a process of its own, which ends itself through End a moment after it has shown its
// start screen, opened page 1 and pressed a speaker, then returns from main as the program does.
// With "lookup", every lookup in drive D: hangs for good; with "server", the test hangs the sound
// server meanwhile. It says "ready" once it has pressed, and "ending" just before End.
int runBookThatEnds(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool lookupHangs = std::strcmp(argv[2], "lookup") == 0;
    const ClipLookup lookup = lookupIn(allUnder(argv[3]));
    Book book(gstPlayerFactory([lookup, lookupHangs](const std::string &url) {
        if (lookupHangs && url.starts_with("D:"))
            std::promise<void>().get_future().wait(); // never answered
        return lookup(url);
    }));
    QObject::connect(&book.registry, &ScreenRegistry::programEnded, &app, &QCoreApplication::quit);
    book.openPage(1);
    book.press(1, "Command4");
    QTimer::singleShot(300, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    QTimer::singleShot(1300, [&book] {
        std::puts("ending");
        std::fflush(stdout);
        book.registry.End();
    });
    return app.exec();
}

} // namespace

class BadDaysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!sound_.isRunning())
            QSKIP(qPrintable("NO SOUND SERVER, the book cannot be heard: " + sound_.failure()));
        QVERIFY(mount_.isValid());
        for (const QString &folder : folders)
            QVERIFY(QDir(mount_.path()).mkpath(folder));
        QVERIFY(writeClip("d/Tivak/2020.mp4", {{introHz, 0.5}}, true));
        QVERIFY(writeClip("d/Tivak/3.2.m4a", {{goodHz, 0.8}}));
        QVERIFY(writeClip("d/Tivak/1.2.M4a", {{longHz, 6.0}}));
        QVERIFY(writeClip("d/Tivak/2.1.m4a", {{goodHz, 0.3}}));
        QVERIFY(writeClip("d/Tivak/2.2.m4a", {{longHz, 0.3}}));
        QVERIFY(writeClip("d/Tivak/2.3.m4a", {{goodHz, 0.8}}));
    }

    // Each test begins in silence: the book of the one before went without waiting for its
    // players' sound to end, which a loaded machine may let sound on for a moment.
    void init() { QVERIFY(sound_.waitForSilence(test::heardWithinMs)); }

    void cleanup()
    {
        sound_.stopRecording();
        for (const QString &folder : folders) {
            const QString broken = QDir(mount_.path()).filePath(folder + "/3.1.m4a");
            QDir(broken).removeRecursively();
            QFile::remove(broken);
        }
    }

    void brokenClipsInEveryFolderAreSilentAndTheNextGoodOnePlays_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"missing", "empty", "garbage", "directory", "unreadable", "truncated"})
            QTest::newRow(kind) << kind;
    }
    void brokenClipsInEveryFolderAreSilentAndTheNextGoodOnePlays()
    {
        QFETCH(QString, kind);
        // Page 3's first clip is broken the same way in all three folders, so every player of the
        // trio meets it; the page's second clip is good.
        for (const QString &folder : folders)
            QVERIFY(makeBroken(kind, folder + "/3.1.m4a"));
        test::FileModesEnforced modesApply;

        Book book(mount_.path());
        InterfaceProbe answer;
        QVERIFY(sound_.startRecording());
        answer.act([&] { book.openPage(3); });
        const auto brokenAt = Clock::now();
        answer.act([&] { book.press(3, "Command6"); });
        answer.wait(1500); // for every player to meet the broken file, however busy the machine
        const auto goodAt = Clock::now();
        answer.act([&] { book.press(3, "Command4"); });
        QVERIFY2(waitUntilHeard(answer, goodHz, goodAt, 0.5), "the next good clip plays");
        const SoundRecording heard = sound_.stopRecording();

        QVERIFY2(heard.toneDb(goodHz, heard.secondsAt(brokenAt), heard.secondsAt(goodAt)) <
                     absentDb,
                 "the broken clip is silent");
        QVERIFY(onlyTheBookIsShown());
        QVERIFY2(answer.longestMs() < test::waitingMs,
                 qPrintable(QString::number(answer.longestMs())));
    }

    void withoutASoundServerTheBookStillWorks()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QDir(mount_.path()).filePath("no-server").toUtf8());
        {
            Book book(mount_.path());
            InterfaceProbe answer;
            answer.act([&] { book.openPage(2); });
            for (const char *control : {"Command6", "Command4", "Command6", "Command1"})
                answer.act([&] { book.press(2, control); });
            answer.wait(500);
            QVERIFY(book.registry.find(ScreenId::Form3)->isVisible());
            answer.act([&] { book.press(3, "Command4"); });
            answer.wait(500);
            QVERIFY(onlyTheBookIsShown());
            QVERIFY2(answer.longestMs() < test::waitingMs,
                     qPrintable(QString::number(answer.longestMs())));
        }
        qputenv("PULSE_SERVER", server);
    }

    void clicksAsFastAsTheyComeEndInTheLastClip()
    {
        Book book(mount_.path());
        InterfaceProbe answer;
        book.openPage(2);
        QVERIFY(sound_.startRecording());
        // Speakers, page turns there and back, speakers again: no pause between the clicks.
        for (int round = 0; round < 40; ++round) {
            for (const char *control : {"Command6", "Command4", "Command7", "Command6"})
                answer.act([&] { book.press(2, control); });
            answer.act([&] { book.press(2, "Command1"); });
            answer.act([&] { book.press(3, "Command2"); });
        }
        const auto lastAt = Clock::now();
        answer.act([&] { book.press(2, "Command7"); });
        QVERIFY2(waitUntilHeard(answer, goodHz, lastAt, 0.5), "the last clip pressed plays");
        sound_.stopRecording();
        QVERIFY(book.registry.find(ScreenId::Form2)->isVisible());
        QVERIFY(onlyTheBookIsShown());
        QVERIFY2(answer.longestMs() < test::waitingMs,
                 qPrintable(QString::number(answer.longestMs())));
    }

    void closingAPageMidClipSilencesItButNotTheIntro()
    {
        Book book(mount_.path());
        InterfaceProbe answer;
        QPointer<Screen> page = book.openPage(1);
        QVERIFY(sound_.startRecording());
        const auto pressedAt = Clock::now();
        answer.act([&] { book.press(1, "Command4"); }); // a six-second clip
        QVERIFY2(waitUntilHeard(answer, longHz, pressedAt, 0.8), "the clip plays");
        const auto closedAt = Clock::now();
        answer.act([&] { page->close(); });
        const auto closeReturned = Clock::now();
        answer.wait(1500);
        const SoundRecording heard = sound_.stopRecording();

        QVERIFY(page.isNull());
        const double closed = heard.secondsAt(closedAt);
        QVERIFY2(heard.toneDb(longHz, closed - 0.3, closed) > heardDb, "the clip was playing");
        const double quiet = heard.secondsAt(closeReturned) + test::silentAfterSeconds;
        QVERIFY2(heard.toneDb(longHz, quiet, heard.duration()) < absentDb,
                 "and stopped with its page");
        QVERIFY2(heard.toneDb(introHz, quiet, heard.duration()) > heardDb - 15,
                 "the intro goes on");
        QVERIFY2(answer.longestMs() < test::waitingMs,
                 qPrintable(QString::number(answer.longestMs())));
    }

    void endingMidClipSilencesEverything()
    {
        Book book(mount_.path());
        InterfaceProbe answer;
        book.openPage(1);
        QVERIFY(sound_.startRecording());
        const auto pressedAt = Clock::now();
        book.press(1, "Command4");
        QVERIFY2(waitUntilHeard(answer, longHz, pressedAt, 0.8), "the clip plays");
        const auto endedAt = Clock::now();
        book.registry.End();
        const auto endReturned = Clock::now();
        QTest::qWait(1500);
        const SoundRecording heard = sound_.stopRecording();

        const double ended = heard.secondsAt(endedAt);
        QVERIFY2(heard.toneDb(longHz, ended - 0.3, ended) > heardDb, "the clip was playing");
        QVERIFY2(heard.levelDb(heard.secondsAt(endReturned) + test::silentAfterSeconds,
                               heard.duration()) < SoundRecording::silenceDb,
                 "nothing sounds once the book has ended");
    }

    // End ends the program at once, whatever the players are waiting for.
    void endEndsTheProgramAtOnce_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::newRow("a lookup that hangs") << "lookup";
        QTest::newRow("a hung sound server") << "server";
    }
    void endEndsTheProgramAtOnce()
    {
        QFETCH(QString, waiting);
        QProcess book;
        book.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        book.start(QCoreApplication::applicationFilePath(),
                   {"--book-that-ends", waiting, mount_.path()});
        QVERIFY(book.waitForReadyRead(10'000));
        QCOMPARE(book.readLine().trimmed(), "ready");
        if (waiting == "server")
            sound_.hang();
        QVERIFY(book.waitForReadyRead(10'000));
        QCOMPARE(book.readLine().trimmed(), "ending");
        QElapsedTimer ending;
        ending.start();
        const bool ended = book.waitForFinished(10'000);
        const qint64 ms = ending.elapsed();
        sound_.resume();
        qInfo("the program ended %lld ms after End", ms);
        QVERIFY(ended);
        QCOMPARE(book.exitStatus(), QProcess::NormalExit);
        QCOMPARE(book.exitCode(), 0);
        // Waiting for a hung server or folder would take for ever; ending, the moment the players
        // are given to end cleanly and the sanitizers' checks at exit take a fraction of a second,
        // which a loaded machine can stretch to a second or two.
        QVERIFY2(ms < 3000, qPrintable(QString::number(ms)));
    }

private:
    // Waits, answering the reader meanwhile, until the tone has been heard for a while since the
    // moment; whether it has.
    bool waitUntilHeard(InterfaceProbe &answer, double hertz, Clock::time_point since,
                        double seconds) const
    {
        return answer.waitFor(
            [&] {
                const SoundRecording heard = sound_.recordedSoFar();
                const std::optional<double> onset =
                    heard.toneOnset(hertz, heardDb, heard.secondsAt(since));
                return onset && heard.duration() > *onset + seconds;
            },
            test::heardWithinMs);
    }

    bool writeClip(const QString &path, const std::vector<test::Tone> &tones, bool video = false)
    {
        return test::writeToneClip(QDir(mount_.path()).filePath(path), tones, video);
    }

    bool makeBroken(const QString &kind, const QString &path)
    {
        const QString file = QDir(mount_.path()).filePath(path);
        const QString good = QDir(mount_.path()).filePath("d/Tivak/3.2.m4a");
        QFile out(file);
        if (kind == "missing")
            return true;
        if (kind == "directory")
            return QDir().mkpath(file);
        if (kind == "unreadable")
            return QFile::copy(good, file) && QFile::setPermissions(file, {});
        if (!out.open(QIODevice::WriteOnly))
            return false;
        if (kind == "garbage") {
            for (int i = 0; i < 8192; ++i)
                out.putChar(char((i * 7919) % 251));
        }
        if (kind == "truncated") {
            QFile whole(good);
            if (!whole.open(QIODevice::ReadOnly))
                return false;
            out.write(whole.read(whole.size() / 3));
        }
        return true;
    }

    test::SoundServer sound_;
    QTemporaryDir mount_;
};

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--book-that-ends") == 0)
        return runBookThatEnds(argc, argv);
    QApplication app(argc, argv);
    BadDaysTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "bad_days_test.moc"
