// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How soon a reader hears a speaker button: the real program on a private display, the speakers
// of every page clicked with the mouse page after page, and the sound server's output recorded
// from its monitor. The figure is the time from the button's release to the clip's first audible
// sample at the output. The first press on each page (whose players are new) and the later ones
// are counted apart.
//
// The benchmark runs on the sound server the tests pick (PulseAudio, or PipeWire with
// TIVAK_TEST_SOUND_SERVER=pipewire; run-benchmarks.sh runs it on both). The server's own floor is
// measured the same way, in the same run: a short WAV file played by the server's own client
// (pacat on PulseAudio, pw-cat on PipeWire), from its start to its first sample at the output.
//
// Each series is measured twice. On a desktop at rest (the realistic case, which the goals are
// for) nothing else plays: the output has only the book's streams and the recorder on it. With
// the output kept awake, a stream of silence asks it for a 5 ms pace, as another program playing
// at low latency would; that is the best a reader can meet. And each is measured without the
// intro, where each clip rises from silence, and with the intro sounding at its volume of 30
// under the clips, which are then told apart by their loudness.
#include "bench_stage.h"
#include "catalogue.h"
#include "child_process.h"
#include "page_window.h"
#include "sample_figures.h"
#include "scorecard.h"
#include "x_pointer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

using namespace tivak;
using namespace tivak::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int rounds = 2; // of the four series, one after the other
constexpr int pressesAPage = 4;
constexpr int pauseMs = 700; // longer than a clip, so that each press starts from silence
constexpr double clipSeconds = 0.3;
constexpr double latestHeard = 1.0; // s after a press; later counts as not heard
constexpr double toneHertz = 1000, introHertz = 440;
// Tone clips peak at half of full scale (-6 dB); the intro at volume 30 peaks near -16.5 dB.
constexpr double clipAboveIntroDb = -12;
const QPoint startButton(240, 410); // "Ndûusko", from the start screen's client corner
constexpr char name[] = "speaker latency benchmark";
constexpr int floorPlays = 20;
// Later presses may take this many times the server's own floor.
constexpr double floorFactor = 2.0;
// The server clients' buffer, as long as the book's page clips ask for.
constexpr int clientBufferMs = 50;

struct Press
{
    Clock::time_point released;
    bool firstOnPage;
};

// One series of presses on a freshly started book.
struct Series
{
    std::string label;
    bool introSounding;
    bool sinkAwake;
    std::vector<double> firstMs{}, laterMs{};
    int notHeard = 0;
};

class SpeakerLatency
{
public:
    explicit SpeakerLatency(const BenchStage &stage) : stage_(stage), pointer_(stage.display()) {}

    ~SpeakerLatency() { test::stop(book_); }

    // Starts the book and opens page 1 from the start screen, as a reader would.
    bool openPageOne()
    {
        stage_.launch(book_, QStringLiteral(TIVAK_EXECUTABLE));
        const auto start = stage_.waitForStartScreen();
        if (!start)
            return false;
        QTest::qWait(500);
        pointer_.click(start->client.topLeft() + startButton);
        return waitForPage(1);
    }

    // Presses the speakers of every page in turn, turning to the next page in between; returns
    // each press as the button went up.
    std::vector<Press> pressEveryPage()
    {
        std::vector<Press> presses;
        for (int page = 1; page <= catalogue::pageCount; ++page) {
            const auto speakers = catalogue::hotspots(page);
            for (int i = 0; i < pressesAPage; ++i) {
                const catalogue::HotspotEntry &speaker = speakers[std::size_t(i) % speakers.size()];
                presses.push_back(
                    {pointer_.click(middleOnScreen(speaker.rect, page_->client.topLeft())),
                     i == 0});
                QTest::qWait(pauseMs); // keeps the recording's clock fed meanwhile
            }
            if (page == catalogue::pageCount)
                break;
            pointer_.click(middleOnScreen(page_window::nextButton, page_->client.topLeft()));
            if (!waitForPage(page + 1))
                break;
        }
        return presses;
    }

private:
    bool waitForPage(int page)
    {
        page_ = stage_.desktop().waitForWindow(QStringLiteral("Form%1").arg(page));
        QTest::qWait(500);
        return page_.has_value();
    }

    const BenchStage &stage_;
    XPointer pointer_;
    QProcess book_;
    std::optional<test::DesktopSession::Window> page_;
};

void sortDelays(const test::SoundRecording &heard, const std::vector<Press> &presses,
                Series &series)
{
    const double aboveDb =
        series.introSounding ? clipAboveIntroDb : test::SoundRecording::silenceDb;
    for (const Press &press : presses) {
        const double at = heard.secondsAt(press.released);
        const std::optional<double> sound = heard.firstSound(at, aboveDb);
        if (!sound || *sound > at + latestHeard)
            ++series.notHeard;
        else
            (press.firstOnPage ? series.firstMs : series.laterMs).push_back(1000 * (*sound - at));
    }
}

// Starts the book, opens page 1 and presses its speakers while the sound server is recorded.
bool pressOnFreshBook(const BenchStage &stage, Series &series)
{
    if (!(series.sinkAwake ? stage.wakeSink() : stage.letSinkIdle()))
        return failed(name, "cannot set the sound server's output up") == 0;
    SpeakerLatency latency(stage);
    if (!latency.openPageOne())
        return failed(name, "the book did not open page 1") == 0;
    if (!stage.sound().startRecording())
        return failed(name, "cannot record the sound server") == 0;
    const std::vector<Press> presses = latency.pressEveryPage();
    sortDelays(stage.sound().stopRecording(), presses, series);
    return presses.size() == std::size_t(pressesAPage * catalogue::pageCount);
}

void printRow(const char *label, const std::vector<double> &delays)
{
    const SampleFigures figures = summarise(delays);
    std::printf("  %-36s %5zu %9.1f %9.1f %9.1f\n", label, figures.count, figures.median,
                figures.p95, figures.worst);
}

struct Floor
{
    std::vector<double> atRestMs, keptAwakeMs;
};

void printDetails(const std::vector<Series> &series, const Floor &floor)
{
    std::printf("Speaker click to first audible sample at the output of %s, ms (every page, %d\n"
                "presses a page, %d starts of the book a series, real program clicked through\n"
                "XTEST; timing within about 10 ms)\n",
                qPrintable(test::SoundServer::kind()), pressesAPage, rounds);
    std::printf("  %-36s %5s %9s %9s %9s\n", "", "heard", "median", "p95", "worst");
    std::printf("the server's own client (%d plays of a WAV file)\n", floorPlays);
    printRow("start to first sample, at rest", floor.atRestMs);
    printRow("start to first sample, kept awake", floor.keptAwakeMs);
    for (const Series &one : series) {
        std::printf("%s (%d presses not heard)\n", one.label.c_str(), one.notHeard);
        printRow("first press on a new page", one.firstMs);
        printRow("later presses", one.laterMs);
    }
    std::printf("At rest (the realistic case, which the goals are for): nothing else plays on the\n"
                "output, as on a desktop where the book is the only program making sound; the\n"
                "recorder on its monitor still asks for 5 ms blocks, so that the first sample can\n"
                "be timed. Kept awake: a stream of silence also plays at a 5 ms pace, as another\n"
                "program playing sound at low latency would.\n");
}

void score(Scorecard &card, const std::vector<Series> &series, const Floor &floors)
{
    const std::string server = " on " + test::SoundServer::kind().toStdString();
    const std::vector<double> &floorMs = floors.atRestMs;
    const double floor = summarise(floorMs).median;
    card.note("speaker: the server's own client" + server + " (at rest)", floor, "ms");
    card.note("speaker: the server's own client" + server + " (kept awake)",
              summarise(floors.keptAwakeMs).median, "ms");
    for (const Series &one : series) {
        const std::string how = server + " (" + one.label + ")";
        const double first = summarise(one.firstMs).median;
        const double later = summarise(one.laterMs).median;
        if (!one.introSounding && !one.sinkAwake) {
            card.atMost("speaker: first press on a new page" + how, first, 50, "ms");
            if (floorMs.empty())
                card.notMeasured("speaker: later presses / server's own client" + how,
                                 "the server's own client was never heard");
            else
                card.ratioAtMost("speaker: later presses / server's own client" + how, later,
                                 floor, floorFactor, "ms");
        } else {
            card.note("speaker: first press on a new page" + how, first, "ms");
            card.note("speaker: later presses" + how, later, "ms");
        }
        card.atMost("speaker: presses not heard" + how, one.notHeard, 0, "");
    }
}

// The server's own client playing the clip as a WAV file, at rest or with the output kept awake:
// from its start to its first sample at the output, ms.
std::vector<double> measureFloor(const BenchStage &stage, const QString &wav, bool sinkAwake)
{
    const bool pipeWire = test::SoundServer::kind() == QStringLiteral("PipeWire");
    const QString client = pipeWire ? QStringLiteral("pw-cat") : QStringLiteral("pacat");
    const QStringList arguments =
        pipeWire ? QStringList{"--playback", QStringLiteral("--latency=%1ms").arg(clientBufferMs),
                               wav}
                 : QStringList{"--playback", "--file-format=wav",
                               QStringLiteral("--latency-msec=%1").arg(clientBufferMs), wav};
    std::vector<double> delays;
    if (!(sinkAwake ? stage.wakeSink() : stage.letSinkIdle()) || !stage.sound().startRecording())
        return delays;
    std::vector<Clock::time_point> starts;
    for (int play = 0; play < floorPlays; ++play) {
        QProcess player;
        player.setProcessEnvironment(stage.sound().clientEnvironment());
        starts.push_back(Clock::now());
        player.start(client, arguments);
        if (!player.waitForFinished(5000))
            test::stop(player);
        QTest::qWait(pauseMs);
    }
    const test::SoundRecording heard = stage.sound().stopRecording();
    for (const Clock::time_point start : starts) {
        const double at = heard.secondsAt(start);
        const std::optional<double> sound = heard.firstSound(at);
        if (sound && *sound < at + latestHeard)
            delays.push_back(1000 * (*sound - at));
    }
    return delays;
}

bool writeClips(const BenchStage &stage)
{
    for (int page = 1; page <= catalogue::pageCount; ++page) {
        for (const catalogue::HotspotEntry &speaker : catalogue::hotspots(page)) {
            const QString clip =
                QString::fromUtf8(speaker.clip.data(), qsizetype(speaker.clip.size()));
            if (!stage.writeClip("d/Tivak/" + clip, {{toneHertz, clipSeconds}}))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    return runOnStage(argc, argv, name, [&](const BenchStage &stage) {
        if (!writeClips(stage))
            return failed(name, "cannot write clips (ffmpeg?)");
        const QString wav = QDir(stage.mountFolder()).filePath("floor.wav");
        if (!test::writeToneClip(wav, {{toneHertz, clipSeconds}}, false, test::Wrapping::Wav))
            return failed(name, "cannot write the server client's clip (ffmpeg?)");
        const Floor floor{measureFloor(stage, wav, false), measureFloor(stage, wav, true)};
        std::vector<Series> series{{"at rest, no intro", false, false},
                                   {"kept awake, no intro", false, true},
                                   {"at rest, intro", true, false},
                                   {"kept awake, intro", true, true}};
        for (int round = 0; round < rounds; ++round) {
            for (Series &one : series) {
                const bool introReady =
                    one.introSounding ? stage.writeIntro(120.0, introHertz) : stage.removeIntro();
                if (!introReady)
                    return failed(name, "cannot write or remove the intro");
                if (!pressOnFreshBook(stage, one))
                    return 1;
            }
        }
        printDetails(series, floor);
        Scorecard card(name);
        score(card, series, floor);
        return card.finish();
    });
}
