// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "media_reader.h"

#include "ffmpeg_handles.h"
#include "full_scale_counter.h"
#include "sample_converter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

namespace tivak::recorder {

namespace {

constexpr int ioBufferSize = 64 * 1024;

// Where FFmpeg reads the bytes from: our own reading functions, so that a file is opened by its
// path as the system spells it (wide on Windows), and bytes in memory are read the same way.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual int read(uint8_t *buffer, int size) = 0;
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t position() = 0;
    virtual std::int64_t size() const = 0;

    // For FFmpeg's AVIOContext.
    static int readFor(void *source, uint8_t *buffer, int size)
    {
        const int got = static_cast<ByteSource *>(source)->read(buffer, size);
        return got > 0 ? got : AVERROR_EOF;
    }
    static std::int64_t seekFor(void *opaque, std::int64_t offset, int whence)
    {
        auto *source = static_cast<ByteSource *>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return source->size();
        std::int64_t position = offset;
        if (whence == SEEK_END)
            position += source->size();
        else if (whence == SEEK_CUR)
            position += source->position();
        if (position < 0 || !source->seek(position))
            return AVERROR(EINVAL);
        return position;
    }
};

class FileSource final : public ByteSource
{
public:
    explicit FileSource(const std::filesystem::path &path)
        : file_(path, std::ios::binary), size_(-1)
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (file_ && !error)
            size_ = std::int64_t(size);
    }
    bool isOpen() const { return size_ >= 0; }
    int read(uint8_t *buffer, int size) override
    {
        file_.read(reinterpret_cast<char *>(buffer), size);
        return int(file_.gcount());
    }
    bool seek(std::int64_t position) override
    {
        file_.clear();
        return bool(file_.seekg(position));
    }
    std::int64_t position() override { return std::int64_t(file_.tellg()); }
    std::int64_t size() const override { return size_; }

private:
    std::ifstream file_;
    std::int64_t size_;
};

class MemorySource final : public ByteSource
{
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    int read(uint8_t *buffer, int size) override
    {
        const std::size_t count = std::min(std::size_t(size), bytes_.size() - position_);
        std::copy_n(bytes_.data() + position_, count, buffer);
        position_ += count;
        return int(count);
    }
    bool seek(std::int64_t position) override
    {
        if (std::uint64_t(position) > bytes_.size())
            return false;
        position_ = std::size_t(position);
        return true;
    }
    std::int64_t position() override { return std::int64_t(position_); }
    std::int64_t size() const override { return std::int64_t(bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Feeds the counter every sample of a decoded frame as a magnitude, full scale being 1.
void countFullScale(const AVFrame &frame, FullScaleCounter &counter)
{
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int channels = frame.ch_layout.nb_channels;
    const auto each = [&](auto zero, auto magnitude) {
        using Sample = decltype(zero);
        for (int channel = 0; channel < channels; ++channel) {
            const auto *data =
                reinterpret_cast<const Sample *>(frame.extended_data[planar ? channel : 0]);
            const int step = planar ? 1 : channels;
            const int first = planar ? 0 : channel;
            for (int i = 0; i < frame.nb_samples; ++i)
                counter.add(channel, magnitude(data[first + i * step]));
        }
    };
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        each(uint8_t{}, [](uint8_t v) { return std::fabs(double(v) - 127.5) / 127.5; });
        break;
    case AV_SAMPLE_FMT_S16:
        each(int16_t{}, [](int16_t v) { return std::fabs(double(v)) / 32767.0; });
        break;
    case AV_SAMPLE_FMT_S32:
        each(int32_t{}, [](int32_t v) { return std::fabs(double(v)) / 2147483647.0; });
        break;
    case AV_SAMPLE_FMT_S64:
        each(int64_t{}, [](int64_t v) { return std::fabs(double(v)) / 9223372036854775807.0; });
        break;
    case AV_SAMPLE_FMT_FLT:
        each(float{}, [](float v) { return std::fabs(double(v)); });
        break;
    case AV_SAMPLE_FMT_DBL:
        each(double{}, [](double v) { return std::fabs(v); });
        break;
    default:
        break;
    }
}

} // namespace

class MediaReader::Private
{
public:
    Private(std::unique_ptr<ByteSource> source, std::string name, const ReadOptions &options)
        : options_(options), source_(std::move(source)), name_(std::move(name))
    {}

    void open();
    std::span<const float> next();
    void fail(ReadProblem problem, std::string detail)
    {
        if (facts_.problem == ReadProblem::None) {
            facts_.problem = problem;
            facts_.detail = std::move(detail);
        }
        done_ = true;
    }
    bool feed();
    std::span<const float> deliver(std::span<const float> samples);
    void checkLength();
    double promisedSeconds() const;
    void notePacketEnd(const AVPacket &packet);

    ReadOptions options_;
    SourceFacts facts_;
    std::unique_ptr<ByteSource> source_;
    std::string name_;
    ffmpeg::Io io_;
    ffmpeg::InputFormat format_;
    ffmpeg::Codec codec_;
    ffmpeg::Frame frame_{av_frame_alloc()};
    ffmpeg::Packet packet_{av_packet_alloc()};
    std::optional<SampleConverter> converter_;
    std::optional<FullScaleCounter> fullScale_;
    int stream_ = -1;
    std::int64_t delivered_ = 0;
    std::int64_t limit_ = 0;
    bool done_ = false;
    bool brokenPacket_ = false; // the last packet read came short or broken
    double soundEnd_ = 0.0;     // where the last packet read ends, by its timestamp
    int lastDecodeError_ = 0;
};

void MediaReader::Private::open()
{
    if (source_->size() < 0)
        return fail(ReadProblem::CannotOpen, "the file cannot be opened for reading");
    if (source_->size() == 0)
        return fail(ReadProblem::Empty, "the file holds no bytes");
    if (!frame_ || !packet_)
        return fail(ReadProblem::Damaged, "out of memory");
    auto *buffer = static_cast<unsigned char *>(av_malloc(ioBufferSize));
    io_.reset(avio_alloc_context(buffer, ioBufferSize, 0, source_.get(), &ByteSource::readFor,
                                 nullptr, &ByteSource::seekFor));
    if (!io_) {
        av_free(buffer);
        return fail(ReadProblem::Damaged, "out of memory");
    }
    const AVInputFormat *input = nullptr;
    int result = av_probe_input_buffer2(io_.get(), &input, name_.c_str(), nullptr, 0, 0);
    if (result < 0 || !input)
        return fail(ReadProblem::NotAudio, "not a media file that FFmpeg knows");

    AVFormatContext *context = avformat_alloc_context();
    if (!context)
        return fail(ReadProblem::Damaged, "out of memory");
    context->pb = io_.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    result = avformat_open_input(&context, name_.c_str(), input, nullptr);
    if (result < 0) // FFmpeg has freed the context
        return fail(ReadProblem::Damaged,
                    std::string("a broken ") + input->name + " file: " + ffmpeg::errorText(result));
    format_.reset(context);
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0)
        return fail(ReadProblem::Damaged,
                    "its streams cannot be read: " + ffmpeg::errorText(result));
    const AVCodec *decoder = nullptr;
    result = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (result == AVERROR_STREAM_NOT_FOUND)
        return fail(ReadProblem::NotAudio, std::string("a ") + input->name + " file without sound");
    if (result < 0 || !decoder) {
        const AVStream *sound = nullptr;
        for (unsigned i = 0; i < context->nb_streams && !sound; ++i)
            if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                sound = context->streams[i];
        return fail(ReadProblem::NoDecoder,
                    std::string("no decoder for ") +
                        avcodec_get_name(sound ? sound->codecpar->codec_id : AV_CODEC_ID_NONE));
    }
    stream_ = result;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (int(i) != stream_)
            context->streams[i]->discard = AVDISCARD_ALL;
    const AVStream *sound = context->streams[stream_];
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_)
        return fail(ReadProblem::Damaged, "out of memory");
    result = avcodec_parameters_to_context(codec_.get(), sound->codecpar);
    codec_->pkt_timebase = sound->time_base;
    codec_->thread_count = 1;
    if (result >= 0)
        result = avcodec_open2(codec_.get(), decoder, nullptr);
    if (result < 0)
        return fail(ReadProblem::Damaged,
                    std::string("its ") + decoder->name +
                        " sound cannot be decoded: " + ffmpeg::errorText(result));
    facts_.decoder = decoder->name;
    facts_.headerSeconds = promisedSeconds();
    facts_.sampleRate = sound->codecpar->sample_rate;
    facts_.channels = sound->codecpar->ch_layout.nb_channels;
    if (facts_.sampleRate <= 0 || facts_.channels <= 0)
        return fail(ReadProblem::Damaged, "its sound has no sample rate or no channels");
    const int rate = options_.sampleRate > 0 ? options_.sampleRate : facts_.sampleRate;
    const int channels =
        options_.channels > 0 ? options_.channels : std::clamp(facts_.channels, 1, 2);
    converter_.emplace(rate, channels);
    fullScale_.emplace(facts_.channels);
    if (options_.maxSeconds > 0)
        limit_ = std::int64_t(std::llround(options_.maxSeconds * rate));
}

// A packet the demuxer read short or broken ends the file as cut off when it is the last one, as
// damaged otherwise. A packet the decoder cannot decode is skipped, as players do: some codings
// have frames FFmpeg does not decode (AMR's comfort noise), and one bad frame is no reason to
// lose a take.
bool MediaReader::Private::feed()
{
    for (;;) {
        int result = av_read_frame(format_.get(), packet_.get());
        if (result == AVERROR_EOF) {
            if (brokenPacket_) {
                fail(ReadProblem::Truncated, "the file breaks off in the middle of its sound");
                return false;
            }
            avcodec_send_packet(codec_.get(), nullptr);
            return true;
        }
        if (result < 0) {
            fail(ReadProblem::Damaged, "the file breaks off: " + ffmpeg::errorText(result));
            return false;
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_.get());
            continue;
        }
        if (brokenPacket_) {
            av_packet_unref(packet_.get());
            fail(ReadProblem::Damaged, "a part of its sound is broken");
            return false;
        }
        brokenPacket_ = (packet_->flags & AV_PKT_FLAG_CORRUPT) != 0;
        notePacketEnd(*packet_);
        result = avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (result < 0 && result != AVERROR(EAGAIN)) {
            ++facts_.undecodedPackets;
            lastDecodeError_ = result;
        }
        return true;
    }
}

std::span<const float> MediaReader::Private::deliver(std::span<const float> samples)
{
    const std::size_t channels = std::size_t(converter_->outputChannels());
    std::int64_t frames = std::int64_t(samples.size() / channels);
    if (limit_ > 0 && delivered_ + frames > limit_) {
        frames = limit_ - delivered_;
        samples = samples.first(std::size_t(frames) * channels);
        facts_.stoppedAtLimit = true;
        done_ = true;
    }
    delivered_ += frames;
    facts_.seconds = double(delivered_) / converter_->outputRate();
    return samples;
}

// How long the file's header says its sound is; 0 when it does not say. Durations that FFmpeg only
// guessed from the bit rate promise nothing.
double MediaReader::Private::promisedSeconds() const
{
    const AVFormatContext *context = format_.get();
    const AVStream *sound = context->streams[stream_];
    if (context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return 0.0;
    if (sound->duration != AV_NOPTS_VALUE && sound->duration > 0)
        return double(sound->duration) * av_q2d(sound->time_base);
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return double(context->duration) / AV_TIME_BASE;
    return 0.0;
}

// Where the sound read so far ends on the file's own timeline, packets the decoder skips
// included.
void MediaReader::Private::notePacketEnd(const AVPacket &packet)
{
    const AVStream *sound = format_->streams[stream_];
    const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (at == AV_NOPTS_VALUE)
        return;
    const std::int64_t start = sound->start_time == AV_NOPTS_VALUE ? 0 : sound->start_time;
    soundEnd_ =
        std::max(soundEnd_, double(at - start + packet.duration) * av_q2d(sound->time_base));
}

// A file that holds less sound than its header promises was cut off.
void MediaReader::Private::checkLength()
{
    if (delivered_ == 0)
        return fail(ReadProblem::Empty, "the file holds no sound");
    const double promised = facts_.headerSeconds;
    const double missing = promised - std::max(facts_.seconds, soundEnd_);
    if (missing > std::max(0.1, 0.02 * promised))
        fail(ReadProblem::Truncated, "it holds " + std::to_string(facts_.seconds) +
                                         " s of sound where its header promises " +
                                         std::to_string(promised) + " s");
}

std::span<const float> MediaReader::Private::next()
{
    while (!done_) {
        const int result = avcodec_receive_frame(codec_.get(), frame_.get());
        if (result == 0) {
            countFullScale(*frame_, *fullScale_);
            facts_.fullScaleSamples = fullScale_->count();
            const std::span<const float> samples = converter_->convert(*frame_);
            av_frame_unref(frame_.get());
            if (!converter_->error().empty())
                fail(ReadProblem::Damaged, converter_->error());
            else if (!samples.empty())
                return deliver(samples);
        } else if (result == AVERROR(EAGAIN)) {
            feed();
        } else if (result == AVERROR_EOF) {
            const std::span<const float> rest = deliver(converter_->flush());
            done_ = true;
            if (delivered_ == 0 && facts_.undecodedPackets > 0)
                fail(ReadProblem::Damaged,
                     "none of its sound decodes: " + ffmpeg::errorText(lastDecodeError_));
            else if (!facts_.stoppedAtLimit)
                checkLength();
            return facts_.problem == ReadProblem::None ? rest : std::span<const float>();
        } else {
            ++facts_.undecodedPackets;
            lastDecodeError_ = result;
        }
    }
    return {};
}

MediaReader::MediaReader(const std::filesystem::path &file, const ReadOptions &options)
{
    auto source = std::make_unique<FileSource>(file);
    d = std::make_unique<Private>(std::move(source), file.filename().string(), options);
    d->open();
}

MediaReader::MediaReader(std::span<const std::uint8_t> bytes, const ReadOptions &options)
    : d(std::make_unique<Private>(std::make_unique<MemorySource>(bytes), std::string(), options))
{
    d->open();
}

MediaReader::~MediaReader() = default;

std::span<const float> MediaReader::next()
{
    return d->next();
}

int MediaReader::sampleRate() const
{
    return d->converter_ ? d->converter_->outputRate() : 0;
}

int MediaReader::channels() const
{
    return d->converter_ ? d->converter_->outputChannels() : 0;
}

const SourceFacts &MediaReader::facts() const
{
    return d->facts_;
}

namespace {

DecodedSound readEverything(MediaReader &reader, const ReadOptions &options)
{
    DecodedSound sound;
    sound.audio.sampleRate = reader.sampleRate();
    sound.audio.channels = reader.channels();
    double expected = std::max(reader.facts().headerSeconds, 0.0);
    if (options.maxSeconds > 0)
        expected = std::min(expected, options.maxSeconds);
    sound.audio.samples.reserve(
        std::size_t((expected + 1.0) * sound.audio.sampleRate * sound.audio.channels));
    for (std::span<const float> piece = reader.next(); !piece.empty(); piece = reader.next())
        sound.audio.samples.insert(sound.audio.samples.end(), piece.begin(), piece.end());
    sound.facts = reader.facts();
    if (sound.facts.problem != ReadProblem::None)
        sound.audio.samples = {};
    return sound;
}

} // namespace

DecodedSound MediaReader::readAll(const std::filesystem::path &file, const ReadOptions &options)
{
    MediaReader reader(file, options);
    return readEverything(reader, options);
}

DecodedSound MediaReader::readAll(std::span<const std::uint8_t> bytes, const ReadOptions &options)
{
    MediaReader reader(bytes, options);
    return readEverything(reader, options);
}

} // namespace tivak::recorder
