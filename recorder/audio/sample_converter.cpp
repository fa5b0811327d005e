// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sample_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace tivak::recorder {

namespace {

// A frame's layout, or the usual one for its channel count where the file names none.
AVChannelLayout layoutOf(const AVFrame &frame)
{
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &frame.ch_layout);
    return layout;
}

} // namespace

SampleConverter::SampleConverter(int outputRate, int outputChannels)
    : outputRate_(outputRate), outputChannels_(outputChannels)
{}

SampleConverter::~SampleConverter()
{
    av_channel_layout_uninit(&inputLayout_);
}

bool SampleConverter::configureFor(const AVFrame &frame)
{
    AVChannelLayout layout = layoutOf(frame);
    const bool same = resampler_ && frame.format == inputFormat_ &&
                      frame.sample_rate == inputRate_ &&
                      av_channel_layout_compare(&layout, &inputLayout_) == 0;
    if (same) {
        av_channel_layout_uninit(&layout);
        return true;
    }
    if (outputRate_ == 0)
        outputRate_ = frame.sample_rate;
    if (outputChannels_ == 0)
        outputChannels_ = std::clamp(layout.nb_channels, 1, 2);
    AVChannelLayout outputLayout{};
    av_channel_layout_default(&outputLayout, outputChannels_);
    SwrContext *context = nullptr;
    int result =
        swr_alloc_set_opts2(&context, &outputLayout, AV_SAMPLE_FMT_FLT, outputRate_, &layout,
                            AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
    ffmpeg::Resampler resampler(context);
    if (result >= 0)
        result = swr_init(context);
    av_channel_layout_uninit(&outputLayout);
    if (result < 0) {
        av_channel_layout_uninit(&layout);
        error_ = "cannot convert the samples: " + ffmpeg::errorText(result);
        return false;
    }
    resampler_ = std::move(resampler);
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;
    av_channel_layout_uninit(&inputLayout_);
    inputLayout_ = layout;
    return true;
}

std::span<const float> SampleConverter::run(const uint8_t **input, int frames)
{
    const int room = swr_get_out_samples(resampler_.get(), frames);
    if (room <= 0) {
        output_.clear();
        return {};
    }
    output_.resize(std::size_t(room) * std::size_t(outputChannels_));
    uint8_t *out[] = {reinterpret_cast<uint8_t *>(output_.data())};
    const int made = swr_convert(resampler_.get(), out, room, input, frames);
    if (made < 0) {
        error_ = "cannot convert the samples: " + ffmpeg::errorText(made);
        output_.clear();
        return {};
    }
    output_.resize(std::size_t(made) * std::size_t(outputChannels_));
    return output_;
}

std::span<const float> SampleConverter::convert(const AVFrame &frame)
{
    if (!error_.empty())
        return {};
    // Samples held back for the old format come first.
    std::vector<float> heldBack;
    if (resampler_ && (frame.format != inputFormat_ || frame.sample_rate != inputRate_ ||
                       frame.ch_layout.nb_channels != inputLayout_.nb_channels)) {
        const std::span<const float> rest = flush();
        heldBack.assign(rest.begin(), rest.end());
    }
    if (!configureFor(frame))
        return {};
    run(const_cast<const uint8_t **>(frame.extended_data), frame.nb_samples);
    if (!heldBack.empty())
        output_.insert(output_.begin(), heldBack.begin(), heldBack.end());
    return output_;
}

std::span<const float> SampleConverter::flush()
{
    if (!resampler_ || !error_.empty())
        return {};
    return run(nullptr, 0);
}

AudioBuffer SampleConverter::convert(const AudioBuffer &input, int outputRate, int outputChannels)
{
    AudioBuffer output{outputRate, outputChannels, {}};
    if (input.channels <= 0 || input.sampleRate <= 0 || input.samples.empty())
        return output;
    ffmpeg::Frame frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = input.sampleRate;
    av_channel_layout_default(&frame->ch_layout, input.channels);
    frame->nb_samples = int(input.frames());
    uint8_t *data = reinterpret_cast<uint8_t *>(const_cast<float *>(input.samples.data()));
    frame->data[0] = data;
    frame->extended_data = frame->data;
    SampleConverter converter(outputRate, outputChannels);
    const std::span<const float> converted = converter.convert(*frame);
    output.samples.assign(converted.begin(), converted.end());
    const std::span<const float> rest = converter.flush();
    output.samples.insert(output.samples.end(), rest.begin(), rest.end());
    frame->data[0] = nullptr;
    return output;
}

} // namespace tivak::recorder
