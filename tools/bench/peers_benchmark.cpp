// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Other children's programs measured the way the book is, so that its figures can be set beside
// theirs: each program, the book and the bare Qt window are started on a private display with a
// private sound server, in turn with the bare Qt window, and watched from outside. Figures: when
// the screen first changes; when it is painted, that is when as much of the watched rows differs
// from the empty screen as will a while later, which holds for programs that animate without
// pause as well; when it first holds still for a second, for those that ever do; the resident and
// proportional memory of the program and every process it started, after a minute; and their
// processor time over the twenty seconds after that. Nothing here is a goal: the figures are
// printed for comparison.
//
//   peers_benchmark LABEL=PROGRAM ...   (for example GCompris=gcompris-qt, found on the PATH)
#include "bench_stage.h"
#include "child_process.h"
#include "process_status.h"
#include "sample_figures.h"
#include "screen_rows.h"
#include "x_pointer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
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
// A program is painted once this share of what it will cover of the watched rows is drawn.
constexpr double paintedShare = 0.95;
constexpr int restMs = 60000; // memory is read after a minute
constexpr int idleMs = 20000;
constexpr char name[] = "peers benchmark";

struct Peer
{
    std::string label;
    QString program;
    std::vector<double> firstChangeMs{}, paintedMs{}, stillMs{}, residentMiB{}, proportionalMiB{},
        idlePercent{};
    int neverStill = 0;
    int gone = 0; // starts after which the program was no longer running to be measured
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
        const std::optional<ProcessStatus> rested = processTreeStatus(pid);
        QThread::msleep(idleMs);
        const std::optional<ProcessStatus> later = processTreeStatus(pid);
        if (!rested || !later) {
            ++peer.gone;
        } else {
            peer.residentMiB.push_back(rested->residentMiB);
            peer.proportionalMiB.push_back(rested->proportionalMiB);
            peer.idlePercent.push_back(100.0 * (later->cpuSeconds - rested->cpuSeconds) * 1000 /
                                       idleMs);
        }
        test::stop(process);
        QThread::msleep(1000); // the display and the sound server forget the program
    }

private:
    // The first change of the watched rows; the first stretch in which they hold still, if one
    // comes; and when they were first covered as fully as they are at the end of the watch.
    void watchStart(Peer &peer, Clock::time_point start) const
    {
        std::optional<double> firstChange, still;
        std::vector<std::pair<double, double>> coverage; // ms since the start, share covered
        ScreenRows::Pixels last = empty_;
        Clock::time_point lastChange = start;
        const QDeadlineTimer deadline(readyTimeoutMs);
        while (!deadline.hasExpired() && !still) {
            const ScreenRows::Pixels now = rows_.capture();
            if (now != last) {
                firstChange = firstChange.value_or(msSince(start));
                last = now;
                lastChange = Clock::now();
                coverage.emplace_back(msSince(start), covered(now));
            } else if (firstChange && msSince(lastChange) >= stillMs) {
                still = std::chrono::duration<double, std::milli>(lastChange - start).count();
            }
            QThread::usleep(1500);
        }
        if (firstChange)
            peer.firstChangeMs.push_back(*firstChange);
        if (still)
            peer.stillMs.push_back(*still);
        else
            ++peer.neverStill;
        if (const std::optional<double> painted = paintedAt(coverage))
            peer.paintedMs.push_back(*painted);
    }

    // The share of the watched rows that differs from the empty screen.
    double covered(const ScreenRows::Pixels &now) const
    {
        if (now.size() != empty_.size() || now.empty())
            return 0.0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            differing += now[i] != empty_[i];
        return double(differing) / double(now.size());
    }

    static std::optional<double> paintedAt(const std::vector<std::pair<double, double>> &coverage)
    {
        if (coverage.empty() || coverage.back().second <= 0.0)
            return std::nullopt;
        const double full = coverage.back().second;
        for (const auto &[ms, share] : coverage) {
            if (share >= paintedShare * full)
                return ms;
        }
        return std::nullopt;
    }

    const BenchStage &stage_;
    ScreenRows rows_;
    XPointer pointer_;
    ScreenRows::Pixels empty_;
};

std::string figure(const std::vector<double> &values, const char *format)
{
    if (values.empty())
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, summarise(values).median);
    return text;
}

void printTable(const std::vector<Peer> &peers)
{
    std::printf("Peers: start to the screen's first change, to the program painted (%.0f %% of what it\n"
                "covers of the watched rows drawn) and to the screen first still for %d ms; memory\n"
                "of the program and its children after %d s and their processor time over the next\n"
                "%d s (median of %d runs)\n",
                paintedShare * 100, stillMs, restMs / 1000, idleMs / 1000, runs);
    std::printf("%-26s %9s %9s %9s %9s %9s %9s %7s %5s\n", "program", "first ms", "painted",
                "still ms", "RSS MiB", "PSS MiB", "idle CPU", "moving", "gone");
    for (const Peer &peer : peers) {
        std::printf("%-26s %9s %9s %9s %9s %9s %9s %7d %5d\n", peer.label.c_str(),
                    figure(peer.firstChangeMs, "%.0f").c_str(),
                    figure(peer.paintedMs, "%.0f").c_str(), figure(peer.stillMs, "%.0f").c_str(),
                    figure(peer.residentMiB, "%.1f").c_str(),
                    figure(peer.proportionalMiB, "%.1f").c_str(),
                    figure(peer.idlePercent, "%.2f%%").c_str(), peer.neverStill, peer.gone);
    }
    std::printf("\"moving\": starts in which the screen never held still within %d s (the program\n"
                "animates); \"gone\": starts after which the program had ended before its memory\n"
                "was read\n",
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
            const QString program = QStandardPaths::findExecutable(argument.section('=', 1));
            if (program.isEmpty())
                return failed(name, argument.section('=', 1) + " is not installed");
            peers.push_back({argument.section('=', 0, 0).toStdString(), program});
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
