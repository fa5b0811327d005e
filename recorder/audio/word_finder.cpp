// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "word_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tivak::recorder {

namespace {

// Below this a frame is digital silence, such as a recorder writes before its microphone is open:
// it says nothing of the room's noise.
constexpr double digitalSilenceDb = -110.0;
constexpr double digitalSilenceSeconds = 0.1;
constexpr int smoothingFrames = 5; // the loudest stretch is measured over 50 ms, above any click

double powerDb(double power)
{
    return 10.0 * std::log10(power + 1e-13);
}

// The mean power of each frame.
std::vector<double> framePowers(const AudioBuffer &mono, std::size_t frameLength)
{
    std::vector<double> powers;
    const std::vector<float> &samples = mono.samples;
    for (std::size_t start = 0; start < samples.size(); start += frameLength) {
        const std::size_t end = std::min(samples.size(), start + frameLength);
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i)
            sum += double(samples[i]) * double(samples[i]);
        powers.push_back(sum / double(end - start));
    }
    return powers;
}

// The level the quietest tenth of the take stays under, digital silence left out; minus
// infinity when there is nothing else.
double heardFloor(const std::vector<double> &levels)
{
    std::vector<double> heard;
    std::copy_if(levels.begin(), levels.end(), std::back_inserter(heard),
                 [](double level) { return level > digitalSilenceDb; });
    if (heard.empty())
        return -std::numeric_limits<double>::infinity();
    const auto tenth = heard.begin() + std::ptrdiff_t(heard.size() / 10);
    std::nth_element(heard.begin(), tenth, heard.end());
    return *tenth;
}

bool holdsDigitalSilence(const std::vector<double> &levels)
{
    const auto silent = std::count_if(levels.begin(), levels.end(),
                                      [](double level) { return level <= digitalSilenceDb; });
    return double(silent) * WordFinder::frameSeconds >= digitalSilenceSeconds;
}

double loudestStretch(const std::vector<double> &powers)
{
    double loudest = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < powers.size(); ++i) {
        sum += powers[i];
        if (i >= smoothingFrames)
            sum -= powers[i - smoothingFrames];
        const double count = double(std::min<std::size_t>(i + 1, smoothingFrames));
        loudest = std::max(loudest, sum / count);
    }
    return powerDb(loudest);
}

struct Run
{
    std::size_t first = 0; // frames
    std::size_t last = 0;
};

// Runs of frames above the threshold, joined across short pauses; lone short runs dropped.
std::vector<Run> soundingRuns(const std::vector<double> &levels, double threshold)
{
    const auto longestPause =
        std::size_t(WordFinder::longestPauseSeconds / WordFinder::frameSeconds);
    const auto shortest = std::size_t(WordFinder::shortestSoundSeconds / WordFinder::frameSeconds);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] <= threshold)
            continue;
        if (!runs.empty() && i - runs.back().last <= longestPause)
            runs.back().last = i;
        else
            runs.push_back({i, i});
    }
    std::erase_if(runs, [&](const Run &run) { return run.last - run.first + 1 < shortest; });
    return runs;
}

} // namespace

WordSpan WordFinder::find(const AudioBuffer &mono)
{
    WordSpan word;
    const auto frameLength = std::size_t(std::lround(frameSeconds * mono.sampleRate));
    if (mono.channels != 1 || frameLength == 0 || mono.samples.empty())
        return word;
    const std::vector<double> powers = framePowers(mono, frameLength);
    std::vector<double> levels(powers.size());
    std::transform(powers.begin(), powers.end(), levels.begin(), powerDb);

    // The room's noise is the floor. A take whose only sound is the word, between stretches of
    // digital silence (synthesised, or cut together), has no room: its floor is the silence.
    word.peakLevelDb = loudestStretch(powers);
    const double heard = heardFloor(levels);
    const bool onlyTheWordHeard = word.peakLevelDb - heard < leastContrastDb &&
                                  word.peakLevelDb > quietestWordDb && holdsDigitalSilence(levels);
    word.noiseFloorDb = onlyTheWordHeard ? quietestFloorDb : std::max(heard, quietestFloorDb);
    const double contrast = word.peakLevelDb - word.noiseFloorDb;
    if (contrast < leastContrastDb) {
        // No word stands out: either nothing but the room, or sound from end to end.
        if (word.noiseFloorDb < soundThroughoutDb)
            return word;
        word.found = true;
        word.thresholdDb = word.noiseFloorDb;
        word.end = mono.samples.size();
        return word;
    }
    word.thresholdDb = word.noiseFloorDb + std::max(10.0, contrast / 3.0);
    const std::vector<Run> runs = soundingRuns(levels, word.thresholdDb);
    if (runs.empty())
        return word;

    // The word's soft edges (a breathy onset, a stop's release, a fading vowel) lie under the
    // threshold but still above the room: the word extends over them, a little way at most.
    const double edge = word.noiseFloorDb + edgeAboveFloorDb;
    const auto farthest = std::size_t(longestEdgeSeconds / frameSeconds);
    std::size_t first = runs.front().first;
    for (std::size_t steps = 0; first > 0 && levels[first - 1] > edge && steps < farthest; ++steps)
        --first;
    std::size_t last = runs.back().last;
    for (std::size_t steps = 0;
         last + 1 < levels.size() && levels[last + 1] > edge && steps < farthest; ++steps)
        ++last;

    // To the sample: the first and last samples above the edge's amplitude.
    const double amplitude = std::pow(10.0, edge / 20.0);
    const auto above = [&](float sample) {
        return std::fabs(double(sample)) > amplitude;
    };
    const std::size_t firstEnd = std::min(mono.samples.size(), (first + 1) * frameLength);
    word.begin = first * frameLength;
    while (word.begin + 1 < firstEnd && !above(mono.samples[word.begin]))
        ++word.begin;
    const std::size_t lastFrame = last * frameLength;
    word.end = std::min(mono.samples.size(), lastFrame + frameLength);
    while (word.end > lastFrame + 1 && !above(mono.samples[word.end - 1]))
        --word.end;
    word.found = true;
    return word;
}

} // namespace tivak::recorder
