// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Other children's programs measured the way the book is, so that its figures can be set beside
// theirs: each program, the book and the bare Qt window are started on a private display with a
// private sound server, in turn with the bare Qt window, and watched from outside. Figures: when
// the screen first changes, when it first holds still for a second (the program drawn and ready to
// use, unless it animates without pause), its resident and proportional memory after a minute, and
// its processor time over the twenty seconds after that. Nothing here is a goal: the figures are
// printed for comparison.
//
//   peers_benchmark LABEL=PROGRAM ...   (for example GCompris=/usr/games/gcompris-qt)
#include "bench_stage.h"
#include "child_process.h"
#include "process_status.h"
#include "sample_figures.h"
#include "screen_rows.h"
#include "x_pointer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

using namespace tivak;
using namespace tivak::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int runs = 3;
constexpr int screenHeight = 1080;
constexpr int stillMs = 1000; // how long the screen holds still when the program is ready
constexpr int readyTimeoutMs = 30000;
constexpr int restMs = 60000; // memory is read after a minute
constexpr int idleMs = 20000;
constexpr char name[] = "peers benchmark";

struct Peer
{
    std::string label;
    QString program;
    std::vector<double> firstChangeMs{}, stillMs{}, residentMiB{}, proportionalMiB{}, idlePercent{};
    int neverStill = 0;
};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class PeerRun
{
public:
    explicit PeerRun(const BenchStage &stage)
        : stage_(stage),
          rows_(stage.display(), {screenHeight * 3 / 10, screenHeight / 2, screenHeight * 7 / 10}),
          pointer_(stage.display())
    {
        pointer_.moveTo({1919, 1079});
        QThread::msleep(300);
        empty_ = rows_.capture();
    }

    bool canWatch() const { return rows_.isOpen() && !empty_.empty(); }

    void measure(Peer &peer)
    {
        QProcess process;
        const Clock::time_point start = Clock::now();
        stage_.launch(process, peer.program);
        watchStart(peer, start);
        QThread::msleep(std::max(0, restMs - int(msSince(start))));
        const auto pid = pid_t(process.processId());
        const std::optional<ProcessStatus> rested = processStatus(pid);
        QThread::msleep(idleMs);
        const std::optional<ProcessStatus> later = processStatus(pid);
        if (rested && later) {
            peer.residentMiB.push_back(rested->residentMiB);
            peer.proportionalMiB.push_back(rested->proportionalMiB);
            peer.idlePercent.push_back(100.0 * (later->cpuSeconds - rested->cpuSeconds) * 1000 /
                                       idleMs);
        }
        test::stop(process);
        QThread::msleep(1000); // the display and the sound server forget the program
    }

private:
    // The first change of the watched rows, then the first stretch in which they hold still.
    void watchStart(Peer &peer, Clock::time_point start) const
    {
        std::optional<double> firstChange;
        ScreenRows::Pixels last = empty_;
        Clock::time_point lastChange = start;
        const QDeadlineTimer deadline(readyTimeoutMs);
        while (!deadline.hasExpired()) {
            const ScreenRows::Pixels now = rows_.capture();
            if (now != last) {
                firstChange = firstChange.value_or(msSince(start));
                last = now;
                lastChange = Clock::now();
            } else if (firstChange && msSince(lastChange) >= stillMs) {
                peer.firstChangeMs.push_back(*firstChange);
                peer.stillMs.push_back(
                    std::chrono::duration<double, std::milli>(lastChange - start).count());
                return;
            }
            QThread::usleep(1500);
        }
        ++peer.neverStill;
        if (firstChange)
            peer.firstChangeMs.push_back(*firstChange);
    }

    const BenchStage &stage_;
    ScreenRows rows_;
    XPointer pointer_;
    ScreenRows::Pixels empty_;
};

void printTable(const std::vector<Peer> &peers)
{
    std::printf("Peers: start to the screen's first change and to the screen first still for %d "
                "ms;\nmemory after %d s and processor time over the next %d s (median of %d "
                "runs)\n",
                stillMs, restMs / 1000, idleMs / 1000, runs);
    std::printf("%-26s %10s %10s %9s %9s %9s %7s\n", "program", "first ms", "still ms", "RSS MiB",
                "PSS MiB", "idle CPU", "moving");
    for (const Peer &peer : peers) {
        std::printf("%-26s %10.0f %10.0f %9.1f %9.1f %8.2f%% %7d\n", peer.label.c_str(),
                    summarise(peer.firstChangeMs).median, summarise(peer.stillMs).median,
                    summarise(peer.residentMiB).median, summarise(peer.proportionalMiB).median,
                    summarise(peer.idlePercent).median, peer.neverStill);
    }
    std::printf("\"moving\": starts in which the screen never held still within %d s (the "
                "program animates)\n",
                readyTimeoutMs / 1000);
}

} // namespace

int main(int argc, char *argv[])
{
    return runOnStage(argc, argv, name, [&](const BenchStage &stage) {
        if (!stage.writeIntro(5.0))
            return failed(name, "cannot write the intro clip (ffmpeg?)");
        // Nothing else plays on the output, as on a desktop at rest: another stream would set
        // its pace, and with it how often each program has to wake to feed it.
        if (!stage.letSinkIdle())
            return failed(name, "cannot stop the sound server's stream of silence");
        std::vector<Peer> peers{{"bare Qt window (picture)", MINIMAL_WINDOW_EXECUTABLE},
                                {"tivak", TIVAK_EXECUTABLE}};
        for (const QString &argument : QCoreApplication::arguments().mid(1)) {
            if (!argument.contains('='))
                return failed(name, "each program is given as LABEL=PROGRAM");
            peers.push_back({argument.section('=', 0, 0).toStdString(), argument.section('=', 1)});
        }
        PeerRun run(stage);
        if (!run.canWatch())
            return failed(name, "cannot read the virtual screen");
        for (int round = 0; round < runs; ++round) {
            for (Peer &peer : peers)
                run.measure(peer);
        }
        printTable(peers);
        return 0;
    });
}
