// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio_filter.h"

#include "ffmpeg_handles.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>

namespace tivak::recorder {

namespace {

constexpr int pieceFrames = 4096;

struct InOutFree
{
    void operator()(AVFilterInOut *inOut) const { avfilter_inout_free(&inOut); }
};
using InOut = std::unique_ptr<AVFilterInOut, InOutFree>;

class FilterRun
{
public:
    FilterRun(AudioBuffer &audio, AudioFilter::Feed feed)
        : audio_(audio),
          format_(feed == AudioFilter::Feed::PlanarFloat ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_DBL)
    {}

    std::string build(const std::string &chain);
    std::string run();

private:
    std::string push(std::size_t first, std::size_t frames);
    std::string pull();

    AudioBuffer &audio_;
    AVSampleFormat format_;
    ffmpeg::FilterGraph graph_{avfilter_graph_alloc()};
    AVFilterContext *source_ = nullptr;
    AVFilterContext *sink_ = nullptr;
    ffmpeg::Frame frame_{av_frame_alloc()};
    std::size_t written_ = 0; // frames of filtered sound put back
};

std::string FilterRun::build(const std::string &chain)
{
    if (!graph_ || !frame_)
        return "out of memory";
    graph_->nb_threads = 1;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, audio_.channels);
    char layoutName[64] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    const std::string arguments = "sample_rate=" + std::to_string(audio_.sampleRate) +
                                  ":sample_fmt=" + av_get_sample_fmt_name(format_) +
                                  ":channel_layout=" + layoutName + ":time_base=1/" +
                                  std::to_string(audio_.sampleRate);
    int result = avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                              arguments.c_str(), nullptr, graph_.get());
    if (result >= 0)
        result = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out",
                                              nullptr, nullptr, graph_.get());
    if (result >= 0)
        result = av_opt_set_bin(sink_, "sample_fmts", reinterpret_cast<const uint8_t *>(&format_),
                                int(sizeof format_), AV_OPT_SEARCH_CHILDREN);
    if (result < 0)
        return "the filters cannot be set up: " + ffmpeg::errorText(result);

    InOut outputs(avfilter_inout_alloc());
    InOut inputs(avfilter_inout_alloc());
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    AVFilterInOut *open_inputs = inputs.release();
    AVFilterInOut *open_outputs = outputs.release();
    result =
        avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &open_inputs, &open_outputs, nullptr);
    avfilter_inout_free(&open_inputs);
    avfilter_inout_free(&open_outputs);
    if (result < 0)
        return "the filters \"" + chain + "\" cannot be made: " + ffmpeg::errorText(result);
    const unsigned asked = graph_->nb_filters;
    result = avfilter_graph_config(graph_.get(), nullptr);
    if (result < 0)
        return "the filters \"" + chain + "\" cannot be joined: " + ffmpeg::errorText(result);
    if (graph_->nb_filters != asked)
        return "the filters \"" + chain + "\" need a conversion that FFmpeg had to insert";
    return {};
}

std::string FilterRun::push(std::size_t first, std::size_t frames)
{
    av_frame_unref(frame_.get());
    frame_->format = format_;
    frame_->sample_rate = audio_.sampleRate;
    av_channel_layout_default(&frame_->ch_layout, audio_.channels);
    frame_->nb_samples = int(frames);
    frame_->pts = std::int64_t(first);
    int result = av_frame_get_buffer(frame_.get(), 0);
    if (result < 0)
        return "out of memory";
    const auto channels = std::size_t(audio_.channels);
    const float *from = audio_.samples.data() + first * channels;
    if (format_ == AV_SAMPLE_FMT_DBL) {
        auto *to = reinterpret_cast<double *>(frame_->data[0]);
        std::copy(from, from + frames * channels, to);
    } else {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            auto *to = reinterpret_cast<float *>(frame_->extended_data[channel]);
            for (std::size_t i = 0; i < frames; ++i)
                to[i] = from[i * channels + channel];
        }
    }
    result = av_buffersrc_add_frame(source_, frame_.get());
    if (result < 0)
        return "the filters refuse the sound: " + ffmpeg::errorText(result);
    return pull();
}

// Filtered sound goes back where it came from: the filters keep its length and timing.
std::string FilterRun::pull()
{
    const auto channels = std::size_t(audio_.channels);
    for (;;) {
        av_frame_unref(frame_.get());
        const int result = av_buffersink_get_frame(sink_, frame_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return {};
        if (result < 0)
            return "the filters fail: " + ffmpeg::errorText(result);
        const std::size_t frames =
            std::min(std::size_t(frame_->nb_samples), audio_.frames() - written_);
        float *to = audio_.samples.data() + written_ * channels;
        if (format_ == AV_SAMPLE_FMT_DBL) {
            const auto *from = reinterpret_cast<const double *>(frame_->data[0]);
            std::transform(from, from + frames * channels, to,
                           [](double sample) { return float(sample); });
        } else {
            for (std::size_t channel = 0; channel < channels; ++channel) {
                const auto *from = reinterpret_cast<const float *>(frame_->extended_data[channel]);
                for (std::size_t i = 0; i < frames; ++i)
                    to[i * channels + channel] = from[i];
            }
        }
        written_ += frames;
    }
}

std::string FilterRun::run()
{
    const std::size_t total = audio_.frames();
    for (std::size_t first = 0; first < total; first += pieceFrames) {
        const std::string error = push(first, std::min<std::size_t>(pieceFrames, total - first));
        if (!error.empty())
            return error;
    }
    const int result = av_buffersrc_add_frame(source_, nullptr);
    if (result < 0)
        return "the filters cannot be ended: " + ffmpeg::errorText(result);
    const std::string error = pull();
    if (error.empty() && written_ != total)
        return "the filters gave back " + std::to_string(written_) + " of " +
               std::to_string(total) + " samples";
    return error;
}

} // namespace

std::string AudioFilter::run(AudioBuffer &audio, const std::string &chain, Feed feed)
{
    if (audio.frames() == 0)
        return {};
    FilterRun run(audio, feed);
    const std::string error = run.build(chain);
    return error.empty() ? run.run() : error;
}

} // namespace tivak::recorder
