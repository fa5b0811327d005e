// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>
#include <vector>

namespace tivak::recorder {

namespace {

// Long enough for the last samples to be part of a whole block.
constexpr double trailingSilenceSeconds = 0.5;

double decibels(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : Loudness::silent;
}

} // namespace

class LoudnessMeter::Private
{
public:
    Private(int sampleRate, int channelCount, Measures measures)
        : state(ebur128_init(unsigned(std::max(channelCount, 1)),
                             static_cast<unsigned long>(std::max(sampleRate, 1)),
                             measures == Measures::Loudness
                                 ? EBUR128_MODE_I
                                 : EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK)),
          rate(sampleRate), channels(channelCount)
    {}
    ~Private() { ebur128_destroy(&state); }

    ebur128_state *state;
    int rate;
    int channels;
};

LoudnessMeter::LoudnessMeter(int sampleRate, int channels, Measures measures)
    : d(std::make_unique<Private>(sampleRate, channels, measures))
{}

LoudnessMeter::~LoudnessMeter() = default;

bool LoudnessMeter::isValid() const
{
    return d->state != nullptr && d->rate > 0 && d->channels > 0;
}

void LoudnessMeter::add(std::span<const float> interleaved)
{
    if (isValid() && !interleaved.empty())
        ebur128_add_frames_float(d->state, interleaved.data(),
                                 interleaved.size() / std::size_t(d->channels));
}

Loudness LoudnessMeter::finish()
{
    Loudness loudness;
    if (!isValid())
        return loudness;
    const std::vector<float> silence(
        std::size_t(trailingSilenceSeconds * d->rate) * std::size_t(d->channels), 0.0f);
    add(silence);
    double integrated = 0.0;
    if (ebur128_loudness_global(d->state, &integrated) == EBUR128_SUCCESS &&
        std::isfinite(integrated))
        loudness.integratedLufs = integrated;
    if ((d->state->mode & EBUR128_MODE_TRUE_PEAK) != EBUR128_MODE_TRUE_PEAK)
        return loudness;
    double peak = 0.0;
    for (int channel = 0; channel < d->channels; ++channel) {
        double channelPeak = 0.0;
        if (ebur128_true_peak(d->state, unsigned(channel), &channelPeak) == EBUR128_SUCCESS)
            peak = std::max(peak, channelPeak);
    }
    loudness.truePeakDbtp = decibels(peak);
    return loudness;
}

Loudness LoudnessMeter::measure(const AudioBuffer &audio, Measures measures)
{
    LoudnessMeter meter(audio.sampleRate, audio.channels, measures);
    meter.add(audio.samples);
    return meter.finish();
}

} // namespace tivak::recorder
