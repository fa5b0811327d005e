// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <string>

// Owners of FFmpeg's objects, each freed by FFmpeg's own function for it. Private to the library:
// its public headers name no FFmpeg type.
namespace tivak::recorder::ffmpeg {

struct InputFormatFree
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct OutputFormatFree
{
    void operator()(AVFormatContext *context) const { avformat_free_context(context); }
};
struct CodecFree
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameFree
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketFree
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct ResamplerFree
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct FilterGraphFree
{
    void operator()(AVFilterGraph *graph) const { avfilter_graph_free(&graph); }
};
// A context on our own reading or writing functions; its buffer is FFmpeg's to replace.
struct IoFree
{
    void operator()(AVIOContext *context) const
    {
        if (context)
            av_freep(&context->buffer);
        avio_context_free(&context);
    }
};

using InputFormat = std::unique_ptr<AVFormatContext, InputFormatFree>;
using OutputFormat = std::unique_ptr<AVFormatContext, OutputFormatFree>;
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFree>;
using FilterGraph = std::unique_ptr<AVFilterGraph, FilterGraphFree>;
using Io = std::unique_ptr<AVIOContext, IoFree>;

// The bytes FFmpeg hands to a writing function: const from FFmpeg 6.1 on.
#if defined(FF_API_AVIO_WRITE_NONCONST) && !FF_API_AVIO_WRITE_NONCONST
using WrittenBytes = const uint8_t *;
#else
using WrittenBytes = uint8_t *;
#endif

// FFmpeg's own words for an error code, for logs.
inline std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace tivak::recorder::ffmpeg
