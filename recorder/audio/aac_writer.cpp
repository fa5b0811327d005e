// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "aac_writer.h"

#include "ffmpeg_handles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

namespace tivak::recorder {

namespace {

constexpr int ioBufferSize = 64 * 1024;

// The file grows in memory; the muxer goes back to fill in sizes.
class MemoryFile
{
public:
    static int writeFor(void *opaque, ffmpeg::WrittenBytes data, int size)
    {
        auto *file = static_cast<MemoryFile *>(opaque);
        const std::size_t end = file->position_ + std::size_t(size);
        if (end > file->bytes_.size())
            file->bytes_.resize(end);
        std::memcpy(file->bytes_.data() + file->position_, data, std::size_t(size));
        file->position_ = end;
        return size;
    }
    static std::int64_t seekFor(void *opaque, std::int64_t offset, int whence)
    {
        auto *file = static_cast<MemoryFile *>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return std::int64_t(file->bytes_.size());
        std::int64_t position = offset;
        if (whence == SEEK_CUR)
            position += std::int64_t(file->position_);
        else if (whence == SEEK_END)
            position += std::int64_t(file->bytes_.size());
        if (position < 0)
            return AVERROR(EINVAL);
        file->position_ = std::size_t(position);
        return position;
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

class Encoding
{
public:
    Encoding(const AudioBuffer &audio) : audio_(audio) {}
    std::string open(Container container, int bitRate);
    std::string write();
    std::vector<std::uint8_t> take() { return file_.take(); }

private:
    std::string send(const AVFrame *frame);

    const AudioBuffer &audio_;
    MemoryFile file_;
    ffmpeg::Io io_;
    ffmpeg::OutputFormat format_;
    ffmpeg::Codec codec_;
    AVStream *stream_ = nullptr;
    ffmpeg::Packet packet_{av_packet_alloc()};
};

std::string Encoding::open(Container container, int bitRate)
{
    AVFormatContext *context = nullptr;
    const char *muxer = container == Container::M4a ? "ipod" : "mp4";
    int result = avformat_alloc_output_context2(&context, nullptr, muxer, nullptr);
    if (result < 0 || !context)
        return std::string("no MPEG-4 muxer \"") + muxer + "\" in this FFmpeg";
    format_.reset(context);
    context->flags |= AVFMT_FLAG_BITEXACT;
    // The muxer looks at the name for the kind of file it makes.
    context->url = av_strdup(container == Container::M4a ? "clip.m4a" : "clip.mp4");
    auto *buffer = static_cast<unsigned char *>(av_malloc(ioBufferSize));
    io_.reset(avio_alloc_context(buffer, ioBufferSize, 1, &file_, nullptr, &MemoryFile::writeFor,
                                 &MemoryFile::seekFor));
    if (!io_ || !packet_) {
        av_free(io_ ? nullptr : buffer);
        return "out of memory";
    }
    context->pb = io_.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec *encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder)
        return "no AAC encoder \"aac\" in this FFmpeg";
    codec_.reset(avcodec_alloc_context3(encoder));
    if (!codec_)
        return "out of memory";
    codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec_->sample_rate = audio_.sampleRate;
    av_channel_layout_default(&codec_->ch_layout, audio_.channels);
    codec_->bit_rate = bitRate;
    codec_->time_base = AVRational{1, audio_.sampleRate};
    codec_->flags |= AV_CODEC_FLAG_BITEXACT;
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The fast search coder: over twice as quick as the default two-loop search, which a take
    // heard back within 300 ms cannot wait for, and as clean on speech at these bit rates.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "aac_coder", "fast", 0);
    result = avcodec_open2(codec_.get(), encoder, &options);
    av_dict_free(&options);
    if (result < 0)
        return "the AAC encoder does not start: " + ffmpeg::errorText(result);
    stream_ = avformat_new_stream(context, nullptr);
    if (!stream_)
        return "out of memory";
    stream_->time_base = codec_->time_base;
    result = avcodec_parameters_from_context(stream_->codecpar, codec_.get());
    if (result >= 0)
        result = avformat_write_header(context, nullptr);
    if (result < 0)
        return "the MPEG-4 file cannot be begun: " + ffmpeg::errorText(result);
    return {};
}

std::string Encoding::send(const AVFrame *frame)
{
    int result = avcodec_send_frame(codec_.get(), frame);
    if (result < 0)
        return "the AAC encoder fails: " + ffmpeg::errorText(result);
    for (;;) {
        result = avcodec_receive_packet(codec_.get(), packet_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return {};
        if (result < 0)
            return "the AAC encoder fails: " + ffmpeg::errorText(result);
        av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        result = av_write_frame(format_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (result < 0)
            return "the MPEG-4 file cannot be written: " + ffmpeg::errorText(result);
    }
}

std::string Encoding::write()
{
    ffmpeg::Frame frame(av_frame_alloc());
    if (!frame)
        return "out of memory";
    const auto channels = std::size_t(audio_.channels);
    const auto frameSize = std::size_t(codec_->frame_size);
    const std::size_t total = audio_.frames();
    for (std::size_t first = 0; first < total; first += frameSize) {
        const std::size_t count = std::min(frameSize, total - first);
        av_frame_unref(frame.get());
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = audio_.sampleRate;
        av_channel_layout_default(&frame->ch_layout, audio_.channels);
        frame->nb_samples = int(count);
        frame->pts = std::int64_t(first);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return "out of memory";
        const float *from = audio_.samples.data() + first * channels;
        for (std::size_t channel = 0; channel < channels; ++channel) {
            auto *to = reinterpret_cast<float *>(frame->extended_data[channel]);
            for (std::size_t i = 0; i < count; ++i)
                to[i] = from[i * channels + channel];
        }
        const std::string error = send(frame.get());
        if (!error.empty())
            return error;
    }
    std::string error = send(nullptr);
    if (!error.empty())
        return error;
    const int result = av_write_trailer(format_.get());
    if (result < 0)
        return "the MPEG-4 file cannot be finished: " + ffmpeg::errorText(result);
    avio_flush(io_.get());
    return {};
}

} // namespace

EncodedClip AacWriter::encode(const AudioBuffer &audio, Container container, int bitRate)
{
    EncodedClip clip;
    if (audio.frames() == 0 || audio.channels < 1 || audio.channels > 2) {
        clip.error = "no sound to encode";
        return clip;
    }
    Encoding encoding(audio);
    clip.error = encoding.open(container, bitRate);
    if (clip.error.empty())
        clip.error = encoding.write();
    if (clip.error.empty())
        clip.bytes = encoding.take();
    return clip;
}

} // namespace tivak::recorder
