// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the book takes from the start of its process to its start screen painted in full,
// against the least a Qt Widgets program needs to show the same (the start picture, a menu bar
// with two items, a button with a glyph and a caption, maximised), and how long until its intro
// is heard. Both programs are started the same way on a private display, in turn, and
// watched from outside: the paint counts when the rows of the screen that cross the window show
// what they show once the window has settled; the intro counts when its tone reaches the private
// sound server's output, recorded from its monitor (nothing else playing on it, as on a desktop
// at rest). The book is also started with a GStreamer plugin registry it has never seen, as after
// a plugin package was installed, and that is reported apart.
//
//   cold_start_benchmark [another build of tivak ...]   (to compare builds in the same run)
#include "bench_stage.h"
#include "child_process.h"
#include "sample_figures.h"
#include "scorecard.h"
#include "screen_rows.h"
#include "x_pointer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

using namespace tivak;
using namespace tivak::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int runs = 10;
constexpr int coldRegistryRuns = 3; // each builds a registry, which takes seconds
constexpr int screenHeight = 1080;
constexpr int settleMs = 2500;
constexpr int startTimeoutMs = 20000;
constexpr int introTimeoutMs = 5000;
constexpr double introHertz = 440;
constexpr char name[] = "cold start benchmark";

struct Contender
{
    std::string label;
    QString program;
    QStringList arguments;
    QString window; // its window's role or title
    bool playsIntro = false;
    bool coldRegistry = false;
    ScreenRows::Pixels settled{};
    std::vector<double> firstChangeMs{}, paintedMs{}, introMs{};
    int introMissing = 0;
};

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Rows through the upper, middle and lower part of the screen: they cross the picture and the
// window's background whatever the window manager does with the frame.
std::vector<int> watchedRows()
{
    return {screenHeight * 3 / 10, screenHeight / 2, screenHeight * 7 / 10};
}

// A plugin registry file that does not exist yet, for one start, removed with this object.
class FreshRegistry
{
public:
    explicit FreshRegistry(const QTemporaryDir &folder, int run)
        : path_(folder.filePath(QStringLiteral("registry-%1.bin").arg(run)))
    {
        QFile::remove(path_);
        environment_.insert("GST_REGISTRY", path_);
    }
    ~FreshRegistry() { QFile::remove(path_); }

    const QProcessEnvironment &environment() const { return environment_; }

private:
    QString path_;
    QProcessEnvironment environment_;
};

class ColdStart
{
public:
    explicit ColdStart(const BenchStage &stage)
        : stage_(stage), rows_(stage.display(), watchedRows()), pointer_(stage.display())
    {
        pointer_.moveTo({1919, 1079}); // out of the way of every window
        QThread::msleep(300);
        empty_ = rows_.capture();
    }

    bool canWatch() const
    {
        return rows_.isOpen() && pointer_.isOpen() && !empty_.empty() && registries_.isValid();
    }

    // Starts the program once and remembers what its settled window looks like.
    bool learnSettledLook(Contender &contender)
    {
        QProcess process;
        stage_.launch(process, contender.program, {}, contender.arguments);
        const bool shown =
            stage_.desktop().waitForWindow(contender.window, startTimeoutMs).has_value();
        for (int attempt = 0; shown && attempt < 5 && contender.settled.empty(); ++attempt) {
            QThread::msleep(settleMs);
            const ScreenRows::Pixels first = rows_.capture();
            QThread::msleep(500);
            if (rows_.capture() == first && first != empty_)
                contender.settled = first;
        }
        test::stop(process);
        return !contender.settled.empty() && waitForEmptyScreen();
    }

    // One start: from just before the process is made to the window looking settled and, for the
    // book, to its intro heard.
    bool measure(Contender &contender, int run)
    {
        const FreshRegistry registry(registries_, run);
        if (contender.playsIntro && !stage_.sound().startRecording())
            return false;
        QProcess process;
        const Clock::time_point start = Clock::now();
        stage_.launch(process, contender.program,
                      contender.coldRegistry ? registry.environment() : QProcessEnvironment(),
                      contender.arguments);
        const bool painted = watchPaint(contender, start);
        if (painted && contender.playsIntro)
            listenForIntro(contender, start);
        test::stop(process);
        if (contender.playsIntro)
            stage_.sound().stopRecording();
        return painted && waitForEmptyScreen();
    }

private:
    bool watchPaint(Contender &contender, Clock::time_point start) const
    {
        std::optional<Clock::time_point> firstChange, painted;
        const QDeadlineTimer deadline(startTimeoutMs);
        while (!painted && !deadline.hasExpired()) {
            const ScreenRows::Pixels now = rows_.capture();
            if (!firstChange && now != empty_)
                firstChange = Clock::now();
            if (now == contender.settled)
                painted = Clock::now();
            else
                QThread::usleep(1500); // leave the processors to the program being started
        }
        if (!painted)
            return false;
        contender.firstChangeMs.push_back(msBetween(start, *firstChange));
        contender.paintedMs.push_back(msBetween(start, *painted));
        return true;
    }

    // The intro is the only sound on the output: its first sample, if it is the intro's tone.
    void listenForIntro(Contender &contender, Clock::time_point start) const
    {
        const QDeadlineTimer deadline(introTimeoutMs - int(msBetween(start, Clock::now())));
        while (!deadline.hasExpired()) {
            QThread::msleep(50);
            const test::SoundRecording heard = stage_.sound().recordedSoFar();
            const double launched = heard.secondsAt(start);
            const std::optional<double> first = heard.firstSound(launched);
            if (first && heard.duration() > *first + 0.1 &&
                heard.toneDb(introHertz, *first, *first + 0.1) > -40) {
                contender.introMs.push_back(1000.0 * (*first - launched));
                return;
            }
        }
        ++contender.introMissing;
    }

    bool waitForEmptyScreen() const
    {
        const QDeadlineTimer deadline(5000);
        while (rows_.capture() != empty_) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        QThread::msleep(300); // let the display server and window manager forget the window
        return true;
    }

    const BenchStage &stage_;
    ScreenRows rows_;
    XPointer pointer_;
    ScreenRows::Pixels empty_;
    QTemporaryDir registries_;
};

void printDetails(const std::vector<Contender> &contenders)
{
    std::printf("Cold start: process start to first complete paint of the maximised window, and\n"
                "to the intro's first sample at the sound server's output, ms (interleaved runs;\n"
                "files in the page cache after the first run)\n");
    std::printf("%-36s %5s %8s %8s %8s %8s %8s %8s\n", "program", "runs", "painted", "p95", "worst",
                "ratio", "1st pix", "intro");
    const SampleFigures reference = summarise(contenders.front().paintedMs);
    for (const Contender &contender : contenders) {
        const SampleFigures painted = summarise(contender.paintedMs);
        const std::string intro =
            contender.playsIntro ? withUnit(summarise(contender.introMs).median, "") : "-";
        std::printf("%-36s %5zu %8.1f %8.1f %8.1f %7.2fx %8.1f %8s\n", contender.label.c_str(),
                    painted.count, painted.median, painted.p95, painted.worst,
                    reference.median > 0 ? painted.median / reference.median : 0.0,
                    summarise(contender.firstChangeMs).median, intro.c_str());
    }
    std::printf("\"1st pix\": when the watched rows first changed; \"intro\": median of the starts "
                "in which it was heard\n");
}

void score(Scorecard &card, const Contender &book, double referenceMs, const std::string &how)
{
    const std::string suffix = how.empty() ? "" : ", " + how;
    if (book.paintedMs.empty()) {
        card.notMeasured("start: first paint" + suffix, "never painted");
        return;
    }
    card.ratioAtMost("start: first paint / bare Qt start screen" + suffix,
                     summarise(book.paintedMs).median, referenceMs, 1.3, "ms");
    const double introMs = summarise(book.introMs).median;
    if (book.coldRegistry)
        card.note("start: intro first heard after exec" + suffix, introMs, "ms");
    else
        card.atMost("start: intro first heard after exec" + suffix, introMs, 150, "ms");
    card.atMost("start: starts with the intro not heard" + suffix, book.introMissing, 0, "");
}

int measureAll(const BenchStage &stage)
{
    ColdStart coldStart(stage);
    if (!coldStart.canWatch())
        return failed(name, "cannot read the virtual screen");
    std::vector<Contender> contenders;
    contenders.push_back({"bare Qt start screen", MINIMAL_WINDOW_EXECUTABLE,
                          {QStringLiteral("--start-screen")}, "minimal window", false, false});
    contenders.push_back({"tivak start screen", TIVAK_EXECUTABLE, {}, "Form9", true, false});
    for (const QString &build : QCoreApplication::arguments().mid(1))
        contenders.push_back(
            {QFileInfo(build).absolutePath().toStdString(), build, {}, "Form9", true, false});
    for (Contender &contender : contenders) {
        if (!coldStart.learnSettledLook(contender))
            return failed(name, QStringLiteral("%1 never settled on screen")
                                    .arg(QString::fromStdString(contender.label)));
    }
    Contender cold = contenders[1];
    cold.label = "tivak, cold plugin registry";
    cold.coldRegistry = true;
    for (int run = 0; run < runs; ++run) {
        for (Contender &contender : contenders) {
            if (!coldStart.measure(contender, run))
                std::fprintf(stderr, "%s: run %d of %s did not finish\n", name, run,
                             contender.label.c_str());
        }
        if (run < coldRegistryRuns && !coldStart.measure(cold, run))
            std::fprintf(stderr, "%s: cold registry run %d did not finish\n", name, run);
    }
    contenders.push_back(cold);
    printDetails(contenders);
    Scorecard card(name);
    const double referenceMs = summarise(contenders.front().paintedMs).median;
    score(card, contenders[1], referenceMs, "");
    score(card, cold, referenceMs, "cold registry");
    return card.finish();
}

} // namespace

int main(int argc, char *argv[])
{
    return runOnStage(argc, argv, name, [&](const BenchStage &stage) {
        if (!stage.writeIntro(3.0, introHertz))
            return failed(name, "cannot write the intro clip (ffmpeg?)");
        if (!stage.letSinkIdle())
            return failed(name, "cannot stop the sound server's stream of silence");
        return measureAll(stage);
    });
}
