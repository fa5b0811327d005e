// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows book as a Windows reader gets it: installed by its installer into a private Wine
// prefix, then the real Tivak.exe on a virtual display with a window manager, driven by mouse and
// keyboard and heard through a private sound server; at the end, uninstalled.
#include "catalogue.h"
#include "desktop_session.h"
#include "page_window.h"
#include "sound_measures.h"
#include "sound_recording.h"
#include "sound_server.h"
#include "time_bounds.h"
#include "tone_clip.h"
#include "wine_prefix.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <map>
#include <memory>

using namespace tivak;
using namespace tivak::test;
using Clock = std::chrono::steady_clock;
using Window = DesktopSession::Window;

namespace {

const QString installFolder = QStringLiteral(R"(C:\Program files\Tivak)");
const QString program = installFolder + QStringLiteral(R"(\Tivak.exe)");
const QString startMenuEntry =
    QStringLiteral(R"(C:\ProgramData\Microsoft\Windows\Start Menu\Programs\tîvak.lnk)");
const QString uninstallKey =
    QStringLiteral(R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tivak)");

// Test clips: half of full scale, so that a clip at full volume measures this level...
constexpr double fullClipDb = -9.03;
// ...and the intro, at volume 30, 10.5 dB less.
constexpr double introDb = fullClipDb - 10.46;
constexpr double levelTolerance = 3.0;
constexpr double heardDb = -45; // clearly above the silence of the null sink
constexpr double introHz = 400;
// Opening a file takes a second and more under Wine, many on a loaded machine.
constexpr int heardUnderWineWithinMs = 3 * heardWithinMs;

struct TestClip
{
    const char *name;
    Tone tone;
    bool video = false;
};
// In "C:\Program files\Tivak\", over the installed demo recordings.
const TestClip installedClips[] = {
    {"2020.mp4", {introHz, 4.0}, true},
    {"1.1.M4a", {1000, 0.6}}, // lion
    {"1.2.M4a", {700, 0.6}},  // tiger
    {"4.5.m4a", {1500, 0.6}}, // ostrich
    {"8.3.m4a", {2000, 0.6}}, // hedgehog
};
// In "D:\Tivak\", spelled in other letter cases, as Windows accepts them.
const TestClip driveDClips[] = {
    {"tivak/2020.MP4", {introHz, 4.0}, true},
    {"tivak/1.2.m4A", {700, 8.0}}, // tiger, long enough to be cut off
};

constexpr int twipsPerPixel = 15;
constexpr Rect startButton{2880, 5160, 1455, 1170};
constexpr Rect zabtiButton{6840, 7320, 855, 975};
constexpr QPoint aboutClientTopLeft{2340 / twipsPerPixel, 1935 / twipsPerPixel};
constexpr QSize aboutClientSize{13020 / twipsPerPixel, 8490 / twipsPerPixel};
// The menu bar's items, "Su" then "Ndurui", at the top left of the start screen.
constexpr QPoint suItem{12, 10};
constexpr QPoint nduruiItem{45, 10};
constexpr int menuBarAllowance = 25;
constexpr int focusMarkAllowance = 8; // px a focused button's mark reaches beyond it

QPoint middleOf(const Rect &rect)
{
    return {(rect.left + rect.width / 2) / twipsPerPixel,
            (rect.top + rect.height / 2) / twipsPerPixel};
}

bool isStartScreen(const Window &window)
{
    return window.title == QStringLiteral("tîvak") && window.maximised;
}

// Under Wine the windows carry no role: pages are told apart by their windows, which stay the
// same while a page is hidden and shown again.
bool isPage(const Window &window)
{
    return window.title == QStringLiteral("tîvak") && !window.maximised;
}

QString clipPath(const QString &folder, const char *name)
{
    return QDir(folder).filePath(QString::fromUtf8(name));
}

} // namespace

class WineEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString installer = QStringLiteral(TIVAK_WINDOWS_INSTALLER);
        if (!QFile::exists(installer)) {
            if (windowsBookRequired())
                QFAIL(qPrintable(installer + " is missing: tools/windows/build.sh builds it"));
            QSKIP("NOT RUN: the Windows installer is not built (tools/windows/build.sh builds it)");
        }
        desktop_ = std::make_unique<DesktopSession>();
        QVERIFY2(desktop_->isRunning(), qPrintable(desktop_->failure()));
        sound_ = std::make_unique<SoundServer>();
        QVERIFY2(sound_->isRunning(), qPrintable(sound_->failure()));
        wine_ = std::make_unique<WinePrefix>(desktop_->environment());
        QVERIFY2(wine_->isReady(), qPrintable(wine_->failure()));

        // The installer, silently, as an administrator would deploy it.
        QCOMPARE(wine_->run(installer, {"/S"}), 0);
        const QString installed = wine_->linuxPath(installFolder);
        QVERIFY2(!installed.isEmpty(), "the install folder");
        QVERIFY(QFile::exists(wine_->linuxPath(program)));
        for (int i = 0; i < catalogue::clipCount; ++i) {
            const std::string_view clip = catalogue::clipAt(i);
            QVERIFY2(QFile::exists(QDir(installed).filePath(
                         QString::fromUtf8(clip.data(), qsizetype(clip.size())))),
                     clip.data());
        }
        QVERIFY2(!wine_->linuxPath(startMenuEntry).isEmpty(), "the Start menu entry");
        QCOMPARE(wine_->run("reg", {"query", uninstallKey}), 0);

        for (const TestClip &clip : installedClips)
            QVERIFY2(writeToneClip(clipPath(installed, clip.name), {clip.tone}, clip.video),
                     clip.name);
    }

    void init() { QVERIFY(sound_->startRecording()); }

    void aTourOfTheInstalledBook()
    {
        QVERIFY(startBook());
        // The start screen opens maximised, the intro sounding.
        const auto start = waitFor(isStartScreen, 60000);
        QVERIFY(start);
        QCOMPARE(start->title, QStringLiteral("tîvak"));
        QThread::msleep(1500);
        desktop_->screenshot(screenshot("wine-Form9"), start);
        QVERIFY2(heardFor(introHz, {}, 1.0), "the intro");

        // Return presses "Ndûusko", which has the focus: page 1 opens in front.
        const auto bookOpenedAt = Clock::now();
        desktop_->key("Return");
        auto page = waitFor(isPage);
        QVERIFY2(page, "Return on the start button opens page 1");
        QVERIFY(waitFor(isStartScreen));
        desktop_->screenshot(screenshot("wine-Form1"), page);
        std::map<int, QImage> pageLooks{{1, pageLook(*page)}};
        QVERIFY(!pageLooks[1].isNull());

        // Page 1 opens with the focus on next; Tab three times reaches the tiger, Space says it.
        desktop_->key("Tab");
        desktop_->key("Tab");
        desktop_->key("Tab");
        // Each speaker is heard before the next step, which would silence it.
        const auto tigerAt = Clock::now();
        desktop_->key("space");
        QVERIFY2(heardFor(700, tigerAt, 0.5), "the tiger");
        const auto lionAt = press(*page, 1, "Command6");
        QVERIFY2(heardFor(1000, lionAt, 0.5), "the lion");

        // Round the ring with next: a new window for every page, then page 1's own again.
        std::map<double, Clock::time_point> pressed{{700, tigerAt}, {1000, lionAt}};
        for (int from = 1; from <= catalogue::pageCount; ++from) {
            const int to = catalogue::nextPage(from);
            page = turn(*page, true);
            QVERIFY2(page, qPrintable(QStringLiteral("next from page %1").arg(from)));
            // A hidden page gives back its native window, so a page shown again has a new one:
            // it is known by what it shows.
            const QImage look = pageLook(*page);
            QVERIFY(!look.isNull());
            if (to == 1)
                QVERIFY2(look == pageLooks[1], "page 1 again, as it was");
            else
                QVERIFY2(!std::any_of(pageLooks.begin(), pageLooks.end(),
                                      [&](const auto &known) { return known.second == look; }),
                         "a page of its own");
            pageLooks[to] = look;
            if (to == 4 || to == 8) {
                const double hertz = to == 4 ? 1500 : 2000; // the ostrich, the hedgehog
                pressed[hertz] = press(*page, to, to == 4 ? "Command8" : "Command7");
                QVERIFY2(heardFor(hertz, pressed[hertz], 0.5),
                         qPrintable(QStringLiteral("page %1's speaker").arg(to)));
            }
        }
        // And back with previous, from page 1 to page 8.
        page = turn(*page, false);
        QVERIFY(page);
        QVERIFY2(pageLook(*page) == pageLooks[8], "page 8 again, as it was");

        // "Su": the about box, where it is stored and out of the taskbar; "Zabti" puts it away.
        clickStartScreen(suItem);
        const auto about = desktop_->waitForWindow("Su");
        QVERIFY(about);
        const QPoint aboutClient = clientTopLeft(*about, aboutClientSize);
        QVERIFY2(
            (aboutClient - aboutClientTopLeft).manhattanLength() <= 2,
            qPrintable(
                QStringLiteral("about box at %1,%2").arg(aboutClient.x()).arg(aboutClient.y())));
        QVERIFY(desktop_->run("xprop", {"-id", about->id, "_NET_WM_STATE"})
                    .contains("_NET_WM_STATE_SKIP_TASKBAR"));
        QVERIFY(!desktop_->run("xprop", {"-id", waitFor(isStartScreen)->id, "_NET_WM_STATE"})
                     .contains("_NET_WM_STATE_SKIP_TASKBAR"));
        desktop_->screenshot(screenshot("wine-frmAbout"), about);
        desktop_->click(about->client.topLeft() + middleOf(zabtiButton));
        QVERIFY(desktop_->waitUntilHidden("Su"));

        // "Ndurui" asks; Esc (Cancel) leaves everything as it was, Return (OK) ends the book.
        QVERIFY(askToQuit());
        desktop_->key("Escape");
        QVERIFY(desktop_->waitUntilHidden("Tivak"));
        QVERIFY(!program_.waitForFinished(1000));
        QVERIFY(waitFor(isStartScreen) && waitFor(isPage));
        QVERIFY(askToQuit());
        desktop_->key("Return");
        QVERIFY(program_.waitForFinished(2 * shownWithinMs));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
        const auto endedAt = Clock::now();
        QThread::msleep(1500);

        const SoundRecording heard = sound_->stopRecording();
        const double bookOpened = heard.secondsAt(bookOpenedAt);
        QVERIFY(isNear(soundingToneDb(heard, introHz, bookOpened - 1.0, bookOpened, heardDb),
                       introDb, "intro"));
        // Every clip at full volume, the intro going on under it at its own.
        for (const auto &[hertz, at] : pressed) {
            const auto onsets = heard.toneOnsets(hertz, heardDb, heard.secondsAt(at));
            QVERIFY2(!onsets.empty(), qPrintable(QStringLiteral("%1 Hz heard").arg(hertz)));
            const double onset = onsets.front();
            qInfo("%g Hz: from the press to the sound %.0f ms", hertz,
                  (onset - heard.secondsAt(at)) * 1000);
            QVERIFY(isNear(soundingToneDb(heard, hertz, onset, onset + 0.6, heardDb), fullClipDb,
                           "clip"));
            QVERIFY(isNear(soundingToneDb(heard, introHz, onset, onset + 0.6, heardDb), introDb,
                           "intro under the clip"));
        }
        const double after = heard.secondsAt(endedAt) + silentAfterSeconds;
        QVERIFY(heard.levelDb(after, heard.duration()) < SoundRecording::silenceDb);

        // The book, a program without a console, wrote its playback log to the debugger output.
        QFile debugOutput(debugOutput_.filePath("stderr.txt"));
        QVERIFY(debugOutput.open(QIODevice::ReadOnly));
        const QByteArray log = debugOutput.readAll();
        QVERIFY2(log.contains("OutputDebugString") && log.contains("tivak.playback: ") &&
                     log.contains("2020.mp4: opened"),
                 log.right(2000).constData());
    }

    // Windows finds "D:\Tivak\2020.mp4" in "d:\tivak\2020.MP4": the book plays from there alike.
    void closingTheStartScreenEndsTheBookMidClipFromDriveD()
    {
        const QString installed = wine_->linuxPath(installFolder);
        for (int i = 0; i < catalogue::clipCount; ++i) {
            const std::string_view clip = catalogue::clipAt(i);
            QFile::remove(
                QDir(installed).filePath(QString::fromUtf8(clip.data(), qsizetype(clip.size()))));
        }
        QVERIFY(driveD_.isValid());
        QVERIFY(QDir(driveD_.path()).mkpath("tivak"));
        for (const TestClip &clip : driveDClips)
            QVERIFY2(writeToneClip(clipPath(driveD_.path(), clip.name), {clip.tone}, clip.video),
                     clip.name);
        QVERIFY(wine_->mapDrive('d', driveD_.path()));
        QVERIFY(startBook());

        const auto start = waitFor(isStartScreen, 60000);
        QVERIFY(start);
        QVERIFY2(heardFor(introHz, {}, 1.0), "the intro");
        const auto bookOpenedAt = Clock::now();
        clickStartScreen(middleOf(startButton) + QPoint(0, menuBarAllowance));
        const auto page = waitFor(isPage);
        QVERIFY(page);
        const auto tigerAt = press(*page, 1, "Command4");
        QVERIFY2(heardFor(700, tigerAt, 1.5), "the tiger is playing");

        // Alt+F4 on the start screen, as a reader closes it.
        desktop_->click(start->client.bottomRight() - QPoint(40, 40));
        QThread::msleep(300);
        desktop_->key("alt+F4");
        QVERIFY(program_.waitForFinished(2 * shownWithinMs));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
        const auto endedAt = Clock::now();
        QThread::msleep(1500);

        const SoundRecording heard = sound_->stopRecording();
        const double bookOpened = heard.secondsAt(bookOpenedAt);
        QVERIFY(isNear(soundingToneDb(heard, introHz, bookOpened - 1.0, bookOpened, heardDb),
                       introDb, "intro"));
        const auto onsets = heard.toneOnsets(700, heardDb, heard.secondsAt(tigerAt));
        QVERIFY2(!onsets.empty(), "the tiger was playing");
        QVERIFY(isNear(soundingToneDb(heard, 700, onsets.front(), onsets.front() + 1.0, heardDb),
                       fullClipDb, "clip"));
        const double after = heard.secondsAt(endedAt) + silentAfterSeconds;
        QVERIFY2(heard.levelDb(after, heard.duration()) < SoundRecording::silenceDb,
                 "the clip does not outlive the book");
    }

    void cleanup()
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        sound_->stopRecording();
    }

    // Uninstalling takes away everything the installer brought: files, folder, Start menu entry
    // and the entry in the list of installed programs.
    void uninstallingLeavesNothingBehind()
    {
        const QString uninstaller = installFolder + QStringLiteral(R"(\Uninstall.exe)");
        QVERIFY(QFile::exists(wine_->linuxPath(uninstaller)));
        QCOMPARE(wine_->run(uninstaller, {"/S"}), 0);
        QVERIFY2(wine_->linuxPath(installFolder).isEmpty(), "the install folder is gone");
        QVERIFY2(wine_->linuxPath(startMenuEntry).isEmpty(), "the Start menu entry is gone");
        QVERIFY(wine_->run("reg", {"query", uninstallKey}) != 0);
    }

private:
    // Waits until the tone has been heard for the given time since the moment (since the
    // recording began, without one); whether it has.
    bool heardFor(double hertz, std::optional<Clock::time_point> since, double seconds) const
    {
        return sound_->waitUntilRecorded(
            [&](const SoundRecording &heard) {
                const std::optional<double> onset =
                    heard.toneOnset(hertz, heardDb, since ? heard.secondsAt(*since) : 0.0);
                return onset && heard.duration() > *onset + seconds;
            },
            heardUnderWineWithinMs);
    }

    bool startBook()
    {
        // The playback log on, as the README tells a reader who looks for why the book is silent:
        // Windows' debugger output, which Wine writes out among its warnings. Wine hands WINEQT_
        // variables on without the WINE, and keeps QT_ ones for itself.
        QProcessEnvironment environment = wine_->environment();
        environment.insert("WINEQT_LOGGING_RULES", "tivak.playback.debug=true");
        environment.insert("WINEDEBUG", "-all,warn+seh");
        program_.setProcessEnvironment(environment);
        program_.setStandardErrorFile(debugOutput_.filePath("stderr.txt"));
        program_.start("wine", {program});
        return program_.waitForStarted();
    }

    std::optional<Window> waitFor(const std::function<bool(const Window &)> &wanted,
                                  int timeoutMs = shownWithinMs) const
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            for (const Window &window : desktop_->visibleWindows()) {
                if (wanted(window))
                    return window;
            }
            QThread::msleep(50);
        } while (!deadline.hasExpired());
        return std::nullopt;
    }

    bool isShown(const QString &id) const
    {
        const auto windows = desktop_->visibleWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const Window &window) { return window.id == id; });
    }

    void clickStartScreen(QPoint client) const
    {
        if (const auto start = waitFor(isStartScreen))
            desktop_->click(start->client.topLeft() + client);
    }

    Clock::time_point press(const Window &page, int pageNumber, std::string_view control) const
    {
        const auto *hotspot = catalogue::hotspotOf(pageNumber, control);
        const auto pressedAt = Clock::now();
        if (hotspot)
            desktop_->click(page.client.topLeft() + middleOf(hotspot->rect));
        return pressedAt;
    }

    // What a page shows above its row of turning buttons once Wine has drawn it: its pictures,
    // names and speakers, which tell the pages apart. The focus mark, which moves between visits,
    // is on a turning button whenever a page is turned to.
    QImage pageLook(const Window &page) const
    {
        const QString path = screenshot(QStringLiteral("wine-page-look"));
        const int buttonRowTop = page_window::closeButton.top / twipsPerPixel - focusMarkAllowance;
        const QRect above(page.client.topLeft(), QSize(page.client.width(), buttonRowTop));
        QImage last;
        for (int shots = 0; shots < 20; ++shots) {
            if (!desktop_->screenshot(path))
                return {};
            QImage look = QImage(path).copy(above);
            if (!last.isNull() && look == last)
                return look;
            last = std::move(look);
            QThread::msleep(150);
        }
        return {};
    }

    // Next or previous: the page window it leads to, once shown with the first one hidden.
    std::optional<Window> turn(const Window &page, bool forward) const
    {
        desktop_->click(page.client.topLeft() +
                        middleOf(forward ? page_window::nextButton : page_window::previousButton));
        const auto shown = waitFor([&](const Window &w) { return isPage(w) && w.id != page.id; });
        QDeadlineTimer deadline(shownWithinMs);
        while (shown && isShown(page.id) && !deadline.hasExpired())
            QThread::msleep(50);
        if (!shown || isShown(page.id))
            return std::nullopt;
        return shown;
    }

    // Wine draws the frame of a tool window itself, inside the window that the desktop sees: a
    // border all round and the caption on top. The client area is what lies within.
    static QPoint clientTopLeft(const Window &window, QSize clientSize)
    {
        const int border = (window.client.width() - clientSize.width()) / 2;
        return window.client.topLeft() +
               QPoint(border, window.client.height() - clientSize.height() - border);
    }

    bool askToQuit() const
    {
        clickStartScreen(nduruiItem);
        const auto question = desktop_->waitForWindow("Tivak");
        if (question)
            desktop_->screenshot(screenshot("wine-quit-question"), question);
        return question.has_value();
    }

    static bool isNear(double measuredDb, double expectedDb, const char *what)
    {
        const bool near = std::abs(measuredDb - expectedDb) <= levelTolerance;
        if (!near)
            qWarning("%s at %.1f dB, not %.1f dB", what, measuredDb, expectedDb);
        return near;
    }

    static QString screenshot(const QString &name)
    {
        QDir(QStringLiteral(TIVAK_SCREENSHOT_FOLDER)).mkpath(".");
        return QDir(QStringLiteral(TIVAK_SCREENSHOT_FOLDER)).filePath(name + ".png");
    }

    std::unique_ptr<DesktopSession> desktop_;
    std::unique_ptr<SoundServer> sound_;
    std::unique_ptr<WinePrefix> wine_;
    QTemporaryDir driveD_;
    QTemporaryDir debugOutput_;
    QProcess program_;
};

QTEST_GUILESS_MAIN(WineEndToEndTest)
#include "wine_end_to_end_test.moc"
