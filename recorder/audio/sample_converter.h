// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio_buffer.h"
#include "ffmpeg_handles.h"

#include <span>
#include <string>
#include <vector>

namespace tivak::recorder {

// Turns decoded frames of any sample format, channel layout and rate into interleaved float samples
// at one rate, mono or stereo, with libswresample (which down-mixes by the channels' roles). The
// frames may change format on the way, as chained streams do.
class SampleConverter
{
public:
    // A rate or channel count of 0 keeps the input's (at most two channels).
    SampleConverter(int outputRate, int outputChannels);
    ~SampleConverter();
    SampleConverter(const SampleConverter &) = delete;
    SampleConverter &operator=(const SampleConverter &) = delete;

    // The samples made from a frame, valid until the next call; empty on failure (see error()).
    std::span<const float> convert(const AVFrame &frame);
    // The samples still held back by the resampler, at the end.
    std::span<const float> flush();

    int outputRate() const { return outputRate_; }
    int outputChannels() const { return outputChannels_; }
    const std::string &error() const { return error_; }

    // A whole buffer at another rate or channel count.
    static AudioBuffer convert(const AudioBuffer &input, int outputRate, int outputChannels);

private:
    bool configureFor(const AVFrame &frame);
    std::span<const float> run(const uint8_t **input, int frames);

    int outputRate_ = 0;
    int outputChannels_ = 0;
    ffmpeg::Resampler resampler_;
    int inputRate_ = 0;
    int inputFormat_ = -1;
    AVChannelLayout inputLayout_{};
    std::vector<float> output_;
    std::string error_;
};

} // namespace tivak::recorder
