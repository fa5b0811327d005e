// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "loudness_matcher.h"

#include "audio_filter.h"
#include "media_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tivak::recorder {

namespace {

constexpr double heldCeiling =
    LoudnessMatcher::truePeakCeilingDbtp - LoudnessMatcher::ceilingMarginDb;
// The limiter's first ceiling: sample peaks this far under the held true-peak ceiling leave room
// for the peaks between samples and for what AAC adds.
constexpr double firstLimitBelowDb = 1.0;
constexpr double lowestLimitDbfs = -24.0; // as low as alimiter goes

double toLinear(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

double samplePeakDb(const AudioBuffer &audio)
{
    float peak = 0.0f;
    for (const float sample : audio.samples)
        peak = std::max(peak, std::fabs(sample));
    return peak > 0.0f ? 20.0 * std::log10(double(peak)) : Loudness::silent;
}

std::string limiterChain(double limitDbfs)
{
    // Look-ahead and release as for speech: 5 ms catches a consonant's attack, 50 ms lets go
    // before the next syllable. No automatic levelling, and the look-ahead's delay taken back.
    char chain[160];
    std::snprintf(chain, sizeof chain,
                  "alimiter=limit=%.6f:attack=5:release=50:level=disabled:latency=enabled",
                  toLinear(limitDbfs));
    return chain;
}

// The sound at a gain, through the limiter when its peaks reach the limit.
struct Leveled
{
    AudioBuffer audio;
    bool limited = false;
    std::string error;
};

Leveled level(const AudioBuffer &audio, double gainDb, double limitDbfs)
{
    Leveled leveled{audio, false, {}};
    const auto gain = float(toLinear(gainDb));
    for (float &sample : leveled.audio.samples)
        sample *= gain;
    if (samplePeakDb(leveled.audio) > limitDbfs) {
        leveled.limited = true;
        leveled.error = AudioFilter::run(leveled.audio, limiterChain(limitDbfs),
                                         AudioFilter::Feed::PackedDouble);
    }
    return leveled;
}

// The gain that brings the sound, limited, to the target loudness, found on the sound itself:
// the limiter takes a little loudness with the peaks, and more gain gives it more to take.
double gainFor(const AudioBuffer &audio, double gainDb, double limitDbfs)
{
    constexpr int mostTries = 4;
    constexpr double closeEnoughLu = 0.05;
    for (int attempt = 0; attempt < mostTries; ++attempt) {
        const Leveled leveled = level(audio, gainDb, limitDbfs);
        if (!leveled.limited || !leveled.error.empty())
            return gainDb;
        const double off =
            LoudnessMatcher::targetLufs -
            LoudnessMeter::measure(leveled.audio, LoudnessMeter::Measures::Loudness).integratedLufs;
        if (!std::isfinite(off) || std::fabs(off) <= closeEnoughLu)
            return gainDb;
        gainDb += off;
    }
    return gainDb;
}

// One encoding at a gain and a limit, measured on the clip decoded again.
MatchedClip encodeOnce(const AudioBuffer &audio, Container container, int bitRate, double gainDb,
                       double limitDbfs)
{
    MatchedClip clip;
    clip.gainDb = gainDb;
    Leveled leveled = level(audio, gainDb, limitDbfs);
    clip.limited = leveled.limited;
    clip.limitDbfs = limitDbfs;
    clip.error = leveled.error;
    if (!clip.error.empty())
        return clip;
    EncodedClip encoded = AacWriter::encode(leveled.audio, container, bitRate);
    if (!encoded.error.empty()) {
        clip.error = encoded.error;
        return clip;
    }
    clip.bytes = std::move(encoded.bytes);
    MediaReader reader(clip.bytes, ReadOptions{});
    LoudnessMeter meter(reader.sampleRate(), reader.channels());
    for (std::span<const float> piece = reader.next(); !piece.empty(); piece = reader.next())
        meter.add(piece);
    if (reader.facts().problem != ReadProblem::None) {
        clip.error = "the encoded clip does not decode: " + reader.facts().detail;
        return clip;
    }
    clip.measured = meter.finish();
    clip.seconds = reader.facts().seconds;
    return clip;
}

} // namespace

MatchedClip LoudnessMatcher::match(const AudioBuffer &audio, Container container, int bitRate)
{
    const Loudness before = LoudnessMeter::measure(audio, LoudnessMeter::Measures::Loudness);
    if (!std::isfinite(before.integratedLufs)) {
        MatchedClip silent;
        silent.error = "the sound is too quiet to measure";
        return silent;
    }
    double gainDb = targetLufs - before.integratedLufs;
    double limitDbfs = heldCeiling - firstLimitBelowDb;
    MatchedClip clip;
    for (int pass = 1; pass <= mostPasses; ++pass) {
        gainDb = gainFor(audio, gainDb, limitDbfs);
        clip = encodeOnce(audio, container, bitRate, gainDb, limitDbfs);
        clip.passes = pass;
        if (!clip.error.empty())
            return clip;
        const double loudnessOff = targetLufs - clip.measured.integratedLufs;
        const double peakOver = clip.measured.truePeakDbtp - heldCeiling;
        if (std::fabs(loudnessOff) <= toleranceLu && peakOver <= 0.0)
            return clip;
        if (peakOver > 0.0) {
            const double peak = samplePeakDb(audio) + gainDb;
            limitDbfs = std::max(std::min(limitDbfs, peak) - peakOver - 0.1, lowestLimitDbfs);
        }
        gainDb += loudnessOff;
    }
    // Still over the ceiling after every pass: the ceiling wins, at the cost of loudness.
    if (clip.measured.truePeakDbtp > heldCeiling) {
        const double over = clip.measured.truePeakDbtp - heldCeiling + 0.1;
        const int passes = clip.passes;
        clip = encodeOnce(audio, container, bitRate, clip.gainDb - over, limitDbfs - over);
        clip.passes = passes + 1;
    }
    return clip;
}

} // namespace tivak::recorder
