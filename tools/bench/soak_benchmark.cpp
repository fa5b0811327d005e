// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A long session with the book: many thousands of page turns and speaker presses on the real
// page screens in this process, with real players playing tone clips through a private sound
// server, on a private X display with a window manager (Qt's xcb platform, as on a desktop).
// Prints the resident memory and threads as it goes; they should level off once every page has
// been made and every player has played.
#include "catalogue.h"
#include "desktop_session.h"
#include "gst_player_factory.h"
#include "page_screen.h"
#include "pictures.h"
#include "platform_chatter.h"
#include "process_status.h"
#include "scorecard.h"
#include "screen_registry.h"
#include "sound_server.h"
#include "tone_clip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace tivak;
using namespace tivak::bench;

namespace {

constexpr int turns = 10000; // each turn follows a speaker press: as many presses as turns
constexpr int reportEvery = 1000;
// Every page is made and every player has played many times within the first thousand turns; on
// X, memory goes on settling over the next thousand (the allocator's arenas, the X connection's
// and the fonts' caches), and is flat from then on unless something leaks.
constexpr int warmUpTurns = 2000;
constexpr int playOutEvery = 100; // now and then a clip plays to its end before the page turns
constexpr int playOutMs = 400;
constexpr double clipSeconds = 0.25;
constexpr double growthGoalPercent = 5;
constexpr char name[] = "soak benchmark";

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Every page clip of the book, as one short tone, under D:\Tivak.
bool writeClips(const QTemporaryDir &mount)
{
    const QString folder = mount.filePath("d/Tivak");
    const QString model = mount.filePath("tone.m4a");
    if (!QDir().mkpath(folder) || !test::writeToneClip(model, {{1000, clipSeconds}}))
        return false;
    for (int page = 1; page <= catalogue::pageCount; ++page) {
        for (const catalogue::HotspotEntry &hotspot : catalogue::hotspots(page)) {
            if (!QFile::copy(model, folder + "/" + text(hotspot.clip)))
                return false;
        }
    }
    return true;
}

void press(const Screen &screen, std::string_view control)
{
    if (auto *button = screen.findChild<QAbstractButton *>(text(control)))
        button->click();
}

class Soak
{
public:
    explicit Soak(const PlayerFactory &players)
    {
        for (int page = 1; page <= catalogue::pageCount; ++page) {
            registry_.define(catalogue::screenOf(page), [&players, page](ScreenRegistry &r) {
                return std::make_unique<PageScreen>(r, page, players);
            });
        }
        registry_.Show(ScreenId::Form1);
    }

    // Presses a speaker of the page in view, lets the events through, then turns the page:
    // mostly forward, every third turn back.
    void pressAndTurn(int turn)
    {
        const Screen &screen = *registry_.find(catalogue::screenOf(page_));
        const auto speakers = catalogue::hotspots(page_);
        press(screen, speakers[std::size_t(turn) % speakers.size()].control);
        QCoreApplication::processEvents();
        if (turn % playOutEvery == 0)
            QTest::qWait(playOutMs);
        const bool back = turn % 3 == 2;
        press(screen, back ? "Command2" : "Command1");
        page_ = back ? catalogue::previousPage(page_) : catalogue::nextPage(page_);
        QCoreApplication::processEvents();
    }

    // Turns on to page 1 and lets the book settle: what the book holds follows the page in view,
    // so readings are taken with the same page in view each time.
    void settleOnFirstPage()
    {
        while (page_ != 1) {
            press(*registry_.find(catalogue::screenOf(page_)), "Command1");
            page_ = catalogue::nextPage(page_);
            QCoreApplication::processEvents();
        }
        QTest::qWait(settleMs);
    }

private:
    static constexpr int settleMs = 300;
    ScreenRegistry registry_;
    int page_ = 1;
};

void printRow(int turn, double seconds, const ProcessStatus &status)
{
    std::printf("%8d %8d %9.1f %10.1f %10.1f %8d\n", turn, turn, seconds, status.residentMiB,
                status.proportionalMiB, status.threads);
    std::fflush(stdout);
}

// The display's variables for this process, so that Qt opens its windows there.
bool useDisplay(const test::DesktopSession &desktop, const QTemporaryDir &runtime)
{
    if (!desktop.isRunning() || !runtime.isValid())
        return false;
    const QProcessEnvironment environment = desktop.environment();
    for (const QString &variable : environment.keys())
        qputenv(variable.toLocal8Bit().constData(), environment.value(variable).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// The most threads among the first or last few readings: a clip playing as a reading is taken
// has threads of its own for a moment, which is no growth.
int mostThreads(const std::vector<ProcessStatus> &readings, bool last)
{
    constexpr std::size_t few = 3;
    const std::size_t from = last && readings.size() > few ? readings.size() - few : 0;
    int most = 0;
    for (std::size_t i = from; i < std::min(readings.size(), from + few); ++i)
        most = std::max(most, readings[i].threads);
    return most;
}

// The readings from the end of the warm-up on.
int score(const std::vector<ProcessStatus> &readings)
{
    const ProcessStatus &warm = readings.front(), &last = readings.back();
    Scorecard card(name);
    const std::string after = " after the first " + std::to_string(warmUpTurns) + " turns";
    card.below("soak: RSS growth" + after,
               100.0 * (last.residentMiB - warm.residentMiB) / warm.residentMiB, growthGoalPercent,
               "%");
    card.atMost("soak: threads gained" + after,
                mostThreads(readings, true) - mostThreads(readings, false), 0, "");
    return card.finish();
}

} // namespace

int main(int argc, char *argv[])
{
    const test::DesktopSession desktop;
    const QTemporaryDir runtime; // Qt wants a runtime folder private to its user
    if (!useDisplay(desktop, runtime)) {
        std::fprintf(stderr, "%s: no virtual display: %s\n", name, qPrintable(desktop.failure()));
        return 1;
    }
    dropPlatformChatter();
    pictures::giveBackWhatIsLetGo(); // as the book does
    QApplication app(argc, argv);
    const test::SoundServer sound;
    if (!sound.isRunning()) {
        std::fprintf(stderr, "%s: no sound server: %s\n", name, qPrintable(sound.failure()));
        return 1;
    }
    const QTemporaryDir mount;
    if (!mount.isValid() || !writeClips(mount)) {
        std::fprintf(stderr, "%s: cannot write the clips (ffmpeg?)\n", name);
        return 1;
    }
    const PlayerFactory players = gstPlayerFactory(allUnder(mount.path().toStdString()));
    Soak soak(players);

    std::printf("Soak: speaker presses and page turns on real pages and players (%s platform)\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("%8s %8s %9s %10s %10s %8s\n", "presses", "turns", "seconds", "RSS MiB", "PSS MiB",
                "threads");
    QElapsedTimer clock;
    clock.start();
    std::vector<ProcessStatus> readings; // from the end of the warm-up on
    for (int turn = 1; turn <= turns; ++turn) {
        soak.pressAndTurn(turn);
        if (turn % reportEvery != 0)
            continue;
        soak.settleOnFirstPage();
        const std::optional<ProcessStatus> now = processStatus();
        if (!now)
            return 1;
        printRow(turn, double(clock.elapsed()) / 1000.0, *now);
        if (turn >= warmUpTurns)
            readings.push_back(*now);
    }
    return readings.empty() ? 1 : score(readings);
}
