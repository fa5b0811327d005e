// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the recorder's audio core takes where a parent waits for it: from a finished take of a
// two-second word to its clip saved (trimming, loudness matching, encoding, checking the encoded
// clip and the atomic save), for a plain take and for one whose peaks need the limiter; and the
// measure of a whole recorder's folder, 34 clips three times over.
#include "clip_measurement.h"
#include "clip_preparer.h"
#include "clip_saver.h"
#include "ffmpeg_log.h"
#include "scorecard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

using namespace tivak;
using namespace tivak::recorder;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int runs = 15;
constexpr double takeToClipGoalMs = 300.0;
constexpr double folderMeasureGoalMs = 3000.0;

// A two-second word of three syllables: a voice's harmonics under a syllable envelope, between
// half-second silences in a quiet room. Peaky adds the sharp clicks of lip and tongue.
AudioBuffer syntheticWord(bool peaky)
{
    AudioBuffer take{48000, 1, {}};
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 0.0005);
    const int frames = 3 * take.sampleRate;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / take.sampleRate;
        double sample = noise(random);
        if (t >= 0.5 && t < 2.5) {
            const double syllable = std::pow(std::sin(M_PI * (t - 0.5) * 1.5), 2.0);
            const double pitch = 160.0 + 20.0 * std::sin(2 * M_PI * 3 * t);
            for (int harmonic = 1; harmonic <= 12; ++harmonic)
                sample += syllable * 0.15 / harmonic * std::sin(2 * M_PI * harmonic * pitch * t);
            if (peaky && i % 9600 == 0)
                sample += 0.9;
        }
        take.samples.push_back(float(sample));
    }
    return take;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Processor time of this process: on a busy machine, what the work itself cost.
double processorMilliseconds()
{
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

void takeToClip(bench::Scorecard &scorecard, const char *measure, bool peaky,
                const std::filesystem::path &folder)
{
    const AudioBuffer take = syntheticWord(peaky);
    std::vector<double> times;
    std::vector<double> processor;
    PreparedClip prepared;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const double startProcessor = processorMilliseconds();
        prepared = ClipPreparer::prepare(take, ClipKind::Word);
        const SaveResult saved = ClipSaver::save(folder / "7.4.m4a", prepared.bytes);
        times.push_back(milliseconds(Clock::now() - start));
        processor.push_back(processorMilliseconds() - startProcessor);
        if (!prepared.isMade() || !saved.isSaved()) {
            scorecard.notMeasured(measure, "the take gave no clip");
            return;
        }
    }
    const TakeReport &report = prepared.report;
    std::printf(
        "%s: median %.1f ms (processor %.1f ms), fastest %.1f ms, slowest %.1f ms; "
        "%.2f s clip, %.2f LUFS, %.2f dBTP, %s, %d encoding(s)\n",
        measure, median(times), median(processor), *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), report.clipSeconds, report.loudnessLufs,
        report.truePeakDbtp, report.limited ? "limited" : "not limited", report.encodings);
    scorecard.atMost(measure, median(times), takeToClipGoalMs, "ms");
}

void measureFolder(bench::Scorecard &scorecard, const std::filesystem::path &recordings)
{
    std::vector<std::filesystem::path> clips;
    for (const auto &entry : std::filesystem::directory_iterator(recordings))
        clips.push_back(entry.path());
    if (clips.size() != 34) {
        scorecard.notMeasured("measuring 34 x 3 clips",
                              "no demo recordings in " + recordings.string());
        return;
    }
    const Clock::time_point start = Clock::now();
    const double startProcessor = processorMilliseconds();
    for (int round = 0; round < 3; ++round)
        for (const auto &clip : clips)
            if (!ClipMeasurement::measure(clip).isReadable()) {
                scorecard.notMeasured("measuring 34 x 3 clips", clip.string() + " is unreadable");
                return;
            }
    const double total = milliseconds(Clock::now() - start);
    std::printf("measuring 34 x 3 clips: %.0f ms (processor %.0f ms), %.1f ms a clip\n", total,
                processorMilliseconds() - startProcessor, total / 102.0);
    scorecard.atMost("measuring 34 x 3 clips", total, folderMeasureGoalMs, "ms");
}

} // namespace

int main(int argc, char *argv[])
{
    silenceFfmpegLog();
    bench::Scorecard scorecard("recorder_audio_benchmark");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tivak-recorder-audio-benchmark";
    std::filesystem::create_directories(folder);
    takeToClip(scorecard, "take to saved clip, 2 s word", false, folder);
    takeToClip(scorecard, "take to saved clip, 2 s word, limited", true, folder);
    std::filesystem::remove_all(folder);
    measureFolder(scorecard, argc > 1 ? argv[1] : TIVAK_DEMO_RECORDINGS);
    return scorecard.finish();
}
