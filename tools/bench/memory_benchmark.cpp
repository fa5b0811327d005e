// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How much memory and how many threads the book holds just after it started and with all ten
// screens made (and so 27 players), against the smallest Qt Widgets program that shows a picture
// maximised, and how much processor time it uses at rest with its intro looping. Both run as a
// reader meets them, on a private display, in turn, and are read from outside (/proc/<pid>): the
// resident set, and the proportional set, which shares what several processes map (libraries, the
// X server's window buffers) among them. Nothing but the book plays on the sound server's output,
// as on a desktop at rest. Then, in this process, what idle and playing players cost in threads.
#include "bench_stage.h"
#include "child_process.h"
#include "gst_player_factory.h"
#include "memory_breakdown.h"
#include "player_profile.h"
#include "process_status.h"
#include "sample_figures.h"
#include "scorecard.h"
#include "x_pointer.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace tivak;
using namespace tivak::bench;

namespace {

constexpr int runs = 3;
constexpr int playersWithAllScreens = 27; // three for the start screen and each of eight pages
constexpr int settleMs = 2000;
constexpr int idleMs = 20000; // processor time is read over this stretch at rest (in 10 ms ticks)
constexpr double introHertz = 440;
constexpr char name[] = "memory benchmark";
const QPoint startButton(240, 410); // "Ndûusko", from the start screen's client corner
const QPoint suMenu(12, 10);        // "Su", the about box
constexpr Rect nextButton{13560, 8400, 735, 495};
const char introPath[] = R"(C:\Program files (x86)\Tivak\2020.mp4)"; // where the stage writes it

struct Reading
{
    ProcessStatus status;
    MemoryBreakdown breakdown;
    double idlePercent = 0.0; // of one processor, at rest; for the start screen and the yardstick
};
using Readings = std::map<std::string, std::vector<Reading>>;
const char *const programs[] = {"minimal Qt window (picture)", "tivak, start screen only",
                                "tivak, all ten screens"};

class MemoryRuns
{
public:
    explicit MemoryRuns(const BenchStage &stage) : stage_(stage), pointer_(stage.display())
    {
        pointer_.moveTo({1919, 1079});
    }

    bool measureMinimalWindow(Readings &readings)
    {
        QProcess program;
        stage_.launch(program, QStringLiteral(MINIMAL_WINDOW_EXECUTABLE));
        const bool shown = stage_.desktop().waitForWindow("minimal window", 20000).has_value();
        return shown && read(program, "minimal Qt window (picture)", readings, true) &&
               stopped(program);
    }

    bool measureBook(Readings &readings)
    {
        QProcess book;
        stage_.launch(book, QStringLiteral(TIVAK_EXECUTABLE));
        const std::optional<test::DesktopSession::Window> start = stage_.waitForStartScreen();
        if (!start || !read(book, "tivak, start screen only", readings, true) || !introLoops())
            return stopped(book) && false;
        const bool allMade = openEveryScreen(*start);
        return allMade && read(book, "tivak, all ten screens", readings) && stopped(book);
    }

private:
    // Start screen, page 1 to page 8 with next, then the about box: every screen made once.
    bool openEveryScreen(const test::DesktopSession::Window &start)
    {
        auto &desktop = stage_.desktop();
        pointer_.click(start.client.topLeft() + startButton);
        auto page = desktop.waitForWindow("Form1");
        for (int to = 2; page && to <= 8; ++to) {
            pointer_.click(middleOnScreen(nextButton, page->client.topLeft()));
            page = desktop.waitForWindow(QStringLiteral("Form%1").arg(to));
        }
        if (!page)
            return false;
        pointer_.click(start.client.topLeft() + suMenu);
        return desktop.waitForWindow("frmAbout").has_value();
    }

    static bool read(const QProcess &program, const std::string &label, Readings &readings,
                     bool readIdle = false)
    {
        QTest::qWait(settleMs);
        const auto pid = pid_t(program.processId());
        const auto status = processStatus(pid);
        const auto breakdown = memoryBreakdown(pid);
        if (!status || !breakdown)
            return false;
        Reading reading{*status, *breakdown};
        if (readIdle) {
            QThread::msleep(idleMs); // nothing of this process runs meanwhile
            const auto later = processStatus(pid);
            if (!later)
                return false;
            reading.idlePercent = 100.0 * (later->cpuSeconds - status->cpuSeconds) * 1000 / idleMs;
        }
        readings[label].push_back(reading);
        return true;
    }

    // The intro, five seconds long, is still sounding after the stretch at rest: it loops. The
    // recorder listens only now, so that it did not set the output's pace meanwhile.
    bool introLoops() const
    {
        if (!stage_.sound().startRecording())
            return false;
        QTest::qWait(1500);
        const test::SoundRecording heard = stage_.sound().stopRecording();
        const bool loops = heard.toneDb(introHertz, 0.2, heard.duration()) > -40;
        if (!loops)
            std::fprintf(stderr, "%s: the intro was not heard after %d ms\n", name,
                         settleMs + idleMs);
        return loops;
    }

    static bool stopped(QProcess &program)
    {
        test::stop(program);
        QTest::qWait(300);
        return true;
    }

    const BenchStage &stage_;
    XPointer pointer_;
};

// The median over the runs of one figure of a reading.
double medianOf(const std::vector<Reading> &readings,
                const std::function<double(const Reading &)> &figure)
{
    std::vector<double> values;
    for (const Reading &reading : readings)
        values.push_back(figure(reading));
    return summarise(values).median;
}

double residentOf(const Reading &reading)
{
    return reading.status.residentMiB;
}

double proportionalOf(const Reading &reading)
{
    return reading.status.proportionalMiB;
}

double threadsOf(const Reading &reading)
{
    return reading.status.threads;
}

double idleOf(const Reading &reading)
{
    return reading.idlePercent;
}

void printProgramTable(const Readings &readings)
{
    std::printf(
        "Memory (/proc/<pid>/smaps_rollup) and threads after %d ms at rest; processor time\n"
        "over the next %d ms (median of %d runs; the intro is looping in the book)\n",
        settleMs, idleMs, runs);
    std::printf("%-30s %5s %9s %9s %8s %9s\n", "program", "runs", "RSS MiB", "PSS MiB", "threads",
                "idle CPU");
    for (const char *label : programs) {
        const auto found = readings.find(label);
        if (found == readings.end())
            continue;
        const std::string idle =
            label == programs[2]
                ? "-"
                : std::to_string(medianOf(found->second, idleOf)).substr(0, 4) + "%";
        std::printf("%-30s %5zu %9.1f %9.1f %8.0f %9s\n", label, found->second.size(),
                    medianOf(found->second, residentOf), medianOf(found->second, proportionalOf),
                    medianOf(found->second, threadsOf), idle.c_str());
    }
    std::printf("\n");
}

void score(Scorecard &card, const Readings &readings)
{
    const auto &reference = readings.at(programs[0]);
    const auto start = readings.find(programs[1]);
    const auto all = readings.find(programs[2]);
    if (start == readings.end() || all == readings.end()) {
        card.notMeasured("memory of the book", "the book never opened every screen");
        return;
    }
    card.atMost("memory: RSS after start", medianOf(start->second, residentOf), 60, "MiB",
                medianOf(reference, residentOf));
    card.note("memory: PSS after start", medianOf(start->second, proportionalOf), "MiB",
              medianOf(reference, proportionalOf));
    card.ratioAtMost("memory: RSS, all ten screens / bare Qt window",
                     medianOf(all->second, residentOf), medianOf(reference, residentOf), 2.0,
                     "MiB");
    card.note("memory: PSS, all ten screens", medianOf(all->second, proportionalOf), "MiB",
              medianOf(reference, proportionalOf));
    card.atMost("idle CPU, intro looping (of one core)", medianOf(start->second, idleOf), 0.7, "%",
                medianOf(reference, idleOf));
}

void printBreakdownTable(const Readings &readings)
{
    std::printf(
        "Where the resident memory lies (MiB, from /proc/<pid>/smaps, median of the runs)\n");
    std::printf("%-30s %10s %10s %10s %10s %10s\n", "program", "libraries", "(count)", "X buffers",
                "own", "other");
    for (const char *label : programs) {
        const auto found = readings.find(label);
        if (found == readings.end())
            continue;
        const auto &taken = found->second;
        std::printf("%-30s %10.1f %10.0f %10.1f %10.1f %10.1f\n", label,
                    medianOf(taken, [](const Reading &r) { return r.breakdown.librariesMiB; }),
                    medianOf(taken, [](const Reading &r) { return double(r.breakdown.libraries); }),
                    medianOf(taken, [](const Reading &r) { return r.breakdown.windowBuffersMiB; }),
                    medianOf(taken, [](const Reading &r) { return r.breakdown.ownMiB; }),
                    medianOf(taken, [](const Reading &r) { return r.breakdown.otherMiB; }));
    }
    std::printf("X buffers: window backing stores shared with the X server; own: heap and "
                "anonymous memory\n\n");
}

// Threads and memory of this process as players are made, play, stop and go.
void printPlayerThreads(const BenchStage &stage)
{
    std::printf("Players in this process: threads and VmRSS after each step\n");
    std::printf("%-44s %8s %10s\n", "step", "threads", "VmRSS MiB");
    const auto row = [](const char *step) {
        const auto status = processStatus();
        std::printf("%-44s %8d %10.1f\n", step, status ? status->threads : 0,
                    status ? status->residentMiB : 0.0);
    };
    row("before GStreamer");
    const PlayerFactory factory = gstPlayerFactory(allUnder(stage.mountFolder().toStdString()));
    row("GStreamer readied");
    std::vector<std::unique_ptr<MediaPlayer>> players;
    for (int i = 0; i < playersWithAllScreens; ++i)
        players.push_back(factory(PageProfile, "player"));
    row("27 idle players");
    players.front()->setURL(introPath);
    QTest::qWait(1000);
    row("one of them playing the intro");
    players.front()->stop();
    QTest::qWait(500);
    row("stopped again");
    players.clear();
    QTest::qWait(500);
    row("all 27 destroyed");
}

} // namespace

int main(int argc, char *argv[])
{
    return runOnStage(argc, argv, name, [&](const BenchStage &stage) {
        if (!stage.writeIntro(5.0, introHertz))
            return failed(name, "cannot write the intro clip (ffmpeg?)");
        if (!stage.letSinkIdle())
            return failed(name, "cannot stop the sound server's stream of silence");
        MemoryRuns memory(stage);
        Readings readings;
        for (int run = 0; run < runs; ++run) {
            if (!memory.measureMinimalWindow(readings) || !memory.measureBook(readings))
                std::fprintf(stderr, "%s: run %d did not finish\n", name, run);
        }
        if (!readings.contains(programs[0]))
            return failed(name, "the minimal window never showed");
        printProgramTable(readings);
        printBreakdownTable(readings);
        printPlayerThreads(stage);
        Scorecard card(name);
        score(card, readings);
        return card.finish();
    });
}
