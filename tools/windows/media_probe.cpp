// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads a sound file with FFmpeg, measures its loudness and true peak with libebur128 and writes
// it as AAC in MPEG-4, with the libraries as the Windows programs are linked with them, so that a
// test can run it under Wine:
//   tivak-media-probe INPUT OUTPUT.m4a
// It prints the input's integrated loudness and true peak, as measured at 48 kHz:
//   loudness -18.06 LUFS
//   true peak -6.02 dBTP
// and ends with status 1, saying why on stderr, when the input cannot be read or the output
// cannot be written.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
}
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ebur128.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int rate = 48000;

// An object of FFmpeg or libebur128, freed by its own function.
template <typename T> using Owned = std::unique_ptr<T, void (*)(T *)>;

Owned<AVCodecContext> codecContext(const AVCodec *codec)
{
    return {avcodec_alloc_context3(codec), [](AVCodecContext *context) {
                avcodec_free_context(&context);
            }};
}

// True, after saying what failed, when FFmpeg's status is an error.
bool failed(int status, const std::string &what)
{
    if (status >= 0)
        return false;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, reason, sizeof reason);
    std::fprintf(stderr, "tivak-media-probe: %s: %s\n", what.c_str(), reason);
    return true;
}

bool isDrained(int status)
{
    return status == AVERROR(EAGAIN) || status == AVERROR_EOF;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tivak-media-probe INPUT OUTPUT.m4a\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);

    // The input and its decoder.
    AVFormatContext *openedInput = nullptr;
    if (failed(avformat_open_input(&openedInput, argv[1], nullptr, nullptr), argv[1]))
        return 1;
    const Owned<AVFormatContext> input(
        openedInput, [](AVFormatContext *context) { avformat_close_input(&context); });
    if (failed(avformat_find_stream_info(input.get(), nullptr), "reading the streams"))
        return 1;
    const AVCodec *decoderCodec = nullptr;
    const int stream =
        av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
    if (failed(stream, "finding the sound"))
        return 1;
    const Owned<AVCodecContext> decoder = codecContext(decoderCodec);
    if (failed(avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar),
               "setting up the decoder") ||
        failed(avcodec_open2(decoder.get(), decoderCodec, nullptr), "opening the decoder"))
        return 1;
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&decoder->ch_layout, decoder->ch_layout.nb_channels);

    // The output: AAC at 48 kHz, mono or stereo as the input is, in the container its name asks
    // for (.m4a: MPEG-4 audio).
    const int channels = std::min(decoder->ch_layout.nb_channels, 2);
    AVFormatContext *madeOutput = nullptr;
    if (failed(avformat_alloc_output_context2(&madeOutput, nullptr, nullptr, argv[2]), argv[2]))
        return 1;
    const Owned<AVFormatContext> output(madeOutput, [](AVFormatContext *context) {
        avio_closep(&context->pb);
        avformat_free_context(context);
    });
    const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    const Owned<AVCodecContext> encoder = codecContext(aac);
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = rate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = 64000 * channels;
    encoder->time_base = {1, rate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (failed(avcodec_open2(encoder.get(), aac, nullptr), "opening the AAC encoder"))
        return 1;
    AVStream *written = avformat_new_stream(output.get(), nullptr);
    if (!written ||
        failed(avcodec_parameters_from_context(written->codecpar, encoder.get()), "the stream"))
        return 1;
    written->time_base = encoder->time_base;
    if (failed(avio_open(&output->pb, argv[2], AVIO_FLAG_WRITE), argv[2]) ||
        failed(avformat_write_header(output.get(), nullptr), "writing the header"))
        return 1;

    // Between the two, a filter graph resamples the sound to the encoder's rate, format and
    // channels, and hands it over in frames of the encoder's size.
    const Owned<AVFilterGraph> graph(avfilter_graph_alloc(),
                                     [](AVFilterGraph *filters) { avfilter_graph_free(&filters); });
    const auto add = [&](const char *name, const std::string &arguments) {
        AVFilterContext *filter = nullptr;
        failed(avfilter_graph_create_filter(&filter, avfilter_get_by_name(name), name,
                                            arguments.empty() ? nullptr : arguments.c_str(),
                                            nullptr, graph.get()),
               name);
        return filter;
    };
    char layout[64] = {};
    av_channel_layout_describe(&decoder->ch_layout, layout, sizeof layout);
    const std::string rateText = std::to_string(decoder->sample_rate);
    AVFilterContext *source =
        add("abuffer", "time_base=1/" + rateText + ":sample_rate=" + rateText +
                           ":sample_fmt=" + av_get_sample_fmt_name(decoder->sample_fmt) +
                           ":channel_layout=" + layout);
    const std::vector<AVFilterContext *> chain{
        source, add("aresample", std::to_string(rate)),
        add("aformat", "sample_fmts=fltp:sample_rates=" + std::to_string(rate) +
                           ":channel_layouts=" + (channels == 1 ? "mono" : "stereo")),
        add("abuffersink", {})};
    if (std::count(chain.begin(), chain.end(), nullptr) > 0)
        return 1;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        if (failed(avfilter_link(chain[i - 1], 0, chain[i], 0), "linking the filters"))
            return 1;
    }
    if (failed(avfilter_graph_config(graph.get(), nullptr), "setting up the filters"))
        return 1;
    AVFilterContext *sink = chain.back();
    av_buffersink_set_frame_size(sink, unsigned(encoder->frame_size));

    const Owned<ebur128_state> meter(
        ebur128_init(unsigned(channels), rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state *state) { ebur128_destroy(&state); });
    if (!meter) {
        std::fprintf(stderr, "tivak-media-probe: libebur128 could not start\n");
        return 1;
    }

    const Owned<AVPacket> read(av_packet_alloc(),
                               [](AVPacket *packet) { av_packet_free(&packet); });
    const Owned<AVPacket> encoded(av_packet_alloc(),
                                  [](AVPacket *packet) { av_packet_free(&packet); });
    const Owned<AVFrame> decoded(av_frame_alloc(), [](AVFrame *frame) { av_frame_free(&frame); });
    const Owned<AVFrame> filtered(av_frame_alloc(), [](AVFrame *frame) { av_frame_free(&frame); });
    std::vector<float> interleaved;
    int64_t decodedSamples = 0;
    int64_t filteredSamples = 0;

    // Each stage takes a frame or packet, or null at the end, and passes on all it can.
    const auto encode = [&](const AVFrame *frame) {
        if (failed(avcodec_send_frame(encoder.get(), frame), "encoding"))
            return false;
        for (;;) {
            const int status = avcodec_receive_packet(encoder.get(), encoded.get());
            if (isDrained(status))
                return true;
            if (failed(status, "encoding"))
                return false;
            encoded->stream_index = written->index;
            av_packet_rescale_ts(encoded.get(), encoder->time_base, written->time_base);
            if (failed(av_interleaved_write_frame(output.get(), encoded.get()), "writing"))
                return false;
        }
    };
    const auto measureAndEncode = [&]() {
        for (;;) {
            const int status = av_buffersink_get_frame(sink, filtered.get());
            if (isDrained(status))
                return true;
            if (failed(status, "filtering"))
                return false;
            const auto samples = std::size_t(filtered->nb_samples);
            interleaved.resize(samples * std::size_t(channels));
            for (int channel = 0; channel < channels; ++channel) {
                const auto *plane =
                    reinterpret_cast<const float *>(filtered->extended_data[channel]);
                for (std::size_t i = 0; i < samples; ++i)
                    interleaved[i * std::size_t(channels) + std::size_t(channel)] = plane[i];
            }
            ebur128_add_frames_float(meter.get(), interleaved.data(), samples);
            filtered->pts = filteredSamples;
            filteredSamples += filtered->nb_samples;
            const bool encodedWell = encode(filtered.get());
            av_frame_unref(filtered.get());
            if (!encodedWell)
                return false;
        }
    };
    const auto filter = [&](AVFrame *frame) {
        return !failed(av_buffersrc_add_frame(source, frame), "filtering") && measureAndEncode();
    };
    const auto decode = [&](const AVPacket *packet) {
        if (failed(avcodec_send_packet(decoder.get(), packet), "decoding"))
            return false;
        for (;;) {
            const int status = avcodec_receive_frame(decoder.get(), decoded.get());
            if (isDrained(status))
                return true;
            if (failed(status, "decoding"))
                return false;
            decoded->pts = decodedSamples;
            decodedSamples += decoded->nb_samples;
            if (!filter(decoded.get()))
                return false;
        }
    };

    for (;;) {
        const int status = av_read_frame(input.get(), read.get());
        if (status == AVERROR_EOF)
            break;
        if (failed(status, "reading"))
            return 1;
        const bool decodedWell = read->stream_index != stream || decode(read.get());
        av_packet_unref(read.get());
        if (!decodedWell)
            return 1;
    }
    if (!decode(nullptr) || !filter(nullptr) || !encode(nullptr) ||
        failed(av_write_trailer(output.get()), "finishing the output"))
        return 1;

    double loudness = 0.0;
    double truePeak = 0.0;
    ebur128_loudness_global(meter.get(), &loudness);
    for (int channel = 0; channel < channels; ++channel) {
        double peak = 0.0;
        ebur128_true_peak(meter.get(), unsigned(channel), &peak);
        truePeak = std::max(truePeak, peak);
    }
    std::printf("loudness %.2f LUFS\ntrue peak %.2f dBTP\n", loudness, 20.0 * std::log10(truePeak));
    return 0;
}
