// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_playback.h"

#include "gst_decoding.h"
#include "gst_plays_heard.h"
#include "playback_log.h"

#include <algorithm>
#include <atomic>
#include <gst/pbutils/missing-plugins.h>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace tivak {
namespace {

using namespace std::chrono_literals;

// Waits between attempts to reach a lost output: soon at first, then less and less often.
constexpr std::chrono::milliseconds firstRetry = 500ms;
constexpr std::chrono::milliseconds longestRetry = 8000ms;

// How often the output of a play is checked, and how long it may stand still while it plays
// before it counts as lost. A check asks the output where it is, on the player's own thread: a few
// a second cost nothing to speak of, and wake nothing but the player.
constexpr guint outputCheckMilliseconds = 250;
constexpr gint64 longestStillMicroseconds = 1'000'000;

// The mark on the bus ahead of each seek, and the word that a seek sent in the background failed.
constexpr const char *playBegins = "tivak-play-begins";
constexpr const char *seekFailed = "tivak-seek-failed";

template <typename T> struct GFreeDeleter
{
    void operator()(T *p) const { g_free(p); }
};
using OwnedGChars = std::unique_ptr<gchar, GFreeDeleter<gchar>>;

// How much sound a page's output holds ahead of the speakers. A sound server paces its output by
// the buffers of the streams on it, so a short buffer lets a click be heard sooner than the sinks'
// default would; shorter still would risk gaps in a clip on a busy machine.
constexpr gint64 clipBufferMicroseconds = 50'000;

// How much of a repeated media, the intro, its output holds ahead of the speakers. It loops for as
// long as the start screen is open; with a short buffer the server asks for it in small pieces,
// and the demuxer, the decoder and the queues wake for nearly every frame, which is most of what
// the book costs at rest. A long buffer costs nothing in what is heard: a stop still silences it
// at once (the server drops what the stream holds), and the server starts a stream without
// waiting for its buffer to fill.
constexpr gint64 repeatBufferMicroseconds = 1'000'000;

// Sets up the platform's sink as autoaudiosink makes it: a page's short buffer or the intro's long
// one, and a server connection of its own. PulseAudio's sink shares one server connection among all
// its sinks of the process that carry the same client name. A stream the server never makes ready
// (PipeWire restarted, its session manager not yet up) leaves its sink waiting, and with it the
// shared connection: every later sink of the process reuses that dead connection, and the book
// falls silent for good. A connection of its own for each output keeps one stuck stream from
// silencing the others.
void onOutputElementAdded(GstBin *, GstBin *, GstElement *element, gpointer clip)
{
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "buffer-time"))
        g_object_set(element, "buffer-time",
                     clip ? clipBufferMicroseconds : repeatBufferMicroseconds, nullptr);
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory || !g_str_equal(GST_OBJECT_NAME(factory), "pulsesink"))
        return;
    static std::atomic<unsigned> outputs{0};
    const std::string name = "tîvak #" + std::to_string(++outputs);
    g_object_set(element, "client-name", name.c_str(), nullptr);
}

// The player's own sink: the recording's own channel count (see gst_decoding), the profile's volume
// applied to the samples, then whatever sink the platform offers. The volume element comes first
// among the bin's children, so that playbin finds it when it looks for a volume to control, and
// never the sound server's stream volume.
GstElement *makeOutput(const PlayerProfile &profile)
{
    GstElement *channels = gst_element_factory_make("capsfilter", "channels");
    GstElement *sink = gst_element_factory_make("autoaudiosink", "platform-output");
    GstElement *volume = gst_element_factory_make("volume", "volume");
    if (!channels || !sink || !volume) {
        for (GstElement *made : {channels, sink, volume}) {
            if (made)
                gst_object_unref(gst_object_ref_sink(made));
        }
        return nullptr;
    }
    g_object_set(volume, "volume", profile.volume / 100.0, "mute", gboolean(profile.mute), nullptr);
    GstElement *bin = gst_bin_new("output");
    const bool clip = profile.playCount == 1;
    g_signal_connect(bin, "deep-element-added", G_CALLBACK(&onOutputElementAdded),
                     GINT_TO_POINTER(clip));
    gst_bin_add_many(GST_BIN(bin), channels, sink, volume, nullptr);
    gst_element_link_many(channels, volume, sink, nullptr);
    GstPad *input = gst_element_get_static_pad(channels, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    return GST_ELEMENT(gst_object_ref_sink(bin));
}

// The sink autoaudiosink settled on, such as a pulsesink, with a reference for the caller; none
// before it has chosen.
GstElement *platformSink(GstElement *output)
{
    GstElement *platform = gst_bin_get_by_name(GST_BIN(output), "platform-output");
    if (!platform)
        return nullptr;
    GstElement *sink = nullptr;
    GstIterator *children = gst_bin_iterate_elements(GST_BIN(platform));
    GValue child = G_VALUE_INIT;
    if (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
        sink = GST_ELEMENT(g_value_dup_object(&child));
        g_value_unset(&child);
    }
    gst_iterator_free(children);
    gst_object_unref(platform);
    return sink;
}

// The kind of sink autoaudiosink settled on, such as "pulsesink"; empty before it has chosen.
std::string chosenSink(GstElement *output)
{
    GstElement *sink = platformSink(output);
    if (!sink)
        return {};
    GstElementFactory *factory = gst_element_get_factory(sink);
    std::string chosen = factory ? GST_OBJECT_NAME(factory) : "";
    gst_object_unref(sink);
    return chosen;
}

// A seek on its way from GStreamer's thread pool, and whether the play it was meant for is still
// the pipeline's. It goes upstream from the player's own output, the way a seek sent to the
// pipeline would go, but without the pipeline's state lock: a state change of the player's thread
// can always flush it free.
struct BackgroundSeek
{
    std::shared_ptr<GstPlayback::SeekGate> gate;
    unsigned generation;
    GstEvent *event;
    GstPad *from; // the output's input
};

void sendBackgroundSeek(GstElement *pipeline, gpointer data)
{
    const auto *seek = static_cast<BackgroundSeek *>(data);
    const std::lock_guard lock(seek->gate->mutex);
    if (seek->gate->generation != seek->generation)
        return; // the play was torn down meanwhile
    const guint32 seqnum = gst_event_get_seqnum(seek->event);
    if (gst_pad_push_event(seek->from, gst_event_ref(seek->event)))
        return;
    GstStructure *what = gst_structure_new(seekFailed, "seqnum", G_TYPE_UINT, seqnum, nullptr);
    gst_element_post_message(pipeline, gst_message_new_application(GST_OBJECT(pipeline), what));
}

void dropBackgroundSeek(gpointer data)
{
    auto *seek = static_cast<BackgroundSeek *>(data);
    gst_event_unref(seek->event);
    gst_object_unref(seek->from);
    delete seek;
}

} // namespace

GstPlayback::GstPlayback(const PlayerProfile &profile, std::string name, GMainContext *context)
    : name_(std::move(name)), playCount_(std::max(1, profile.playCount)), context_(context),
      retryDelay_(firstRetry)
{
    GstElement *playbin = gst_element_factory_make("playbin", name_.c_str());
    output_ = makeOutput(profile);
    if (!playbin || !output_) {
        qCDebug(lcPlayback, "%s: GStreamer lacks playbin, volume or autoaudiosink: no sound",
                name_.c_str());
        if (playbin)
            gst_object_unref(gst_object_ref_sink(playbin));
        return;
    }
    pipeline_ = GST_ELEMENT(gst_object_ref_sink(playbin));
    // Sound only: the players are hidden, and a picture track is not even decoded. The mute
    // setting is given to playbin as well, which passes it on to the volume element it finds in
    // the output.
    GstElement *channels = gst_bin_get_by_name(GST_BIN(output_), "channels");
    gst_decoding::decodeSoundOnly(playbin, channels);
    gst_object_unref(channels);
    g_object_set(playbin, "audio-sink", output_, "mute", gboolean(profile.mute), nullptr);
    GstElement *volume = gst_bin_get_by_name(GST_BIN(output_), "volume");
    GstPad *out = gst_element_get_static_pad(volume, "src");
    gst_pad_add_probe(out,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      &GstPlayback::onBufferOut, this, nullptr);
    gst_object_unref(out);
    gst_object_unref(volume);

    GstBus *bus = gst_element_get_bus(playbin);
    busWatch_ = gst_bus_create_watch(bus);
    g_source_set_callback(busWatch_, G_SOURCE_FUNC(&GstPlayback::onBusMessage), this, nullptr);
    g_source_attach(busWatch_, context_);
    gst_object_unref(bus);
}

GstPlayback::~GstPlayback()
{
    cancelRetry();
    stopWatchingOutput();
    if (busWatch_) {
        g_source_destroy(busWatch_);
        g_source_unref(busWatch_);
    }
    if (pipeline_) {
        tearDown();
        gst_object_unref(pipeline_);
    }
    if (output_) {
        gst_element_set_state(output_, GST_STATE_NULL);
        gst_object_unref(output_);
    }
}

bool GstPlayback::isSounding(const std::string &url) const
{
    return pipeline_ && url == url_ && sounding_;
}

void GstPlayback::play(const std::string &url, const std::optional<std::filesystem::path> &file)
{
    stop();
    url_ = url;
    uri_.clear();
    playsDone_ = 0;
    retryDelay_ = firstRetry;
    if (!pipeline_)
        return;
    if (!file) {
        qCDebug(lcPlayback, "%s: %s: not found", name_.c_str(), url.c_str());
        return;
    }
    const OwnedGChars uri(gst_filename_to_uri(file->string().c_str(), nullptr));
    if (!uri)
        return;
    uri_ = uri.get();
    qCDebug(lcPlayback, "%s: %s: playing %s", name_.c_str(), url.c_str(), file->string().c_str());
    begin();
}

void GstPlayback::stop()
{
    cancelRetry();
    if (pipeline_)
        tearDown();
}

// Starts the current media from a stopped pipeline. The output is brought up here, on the
// player's thread, before any streaming thread exists: playbin would otherwise bring it up from
// the streaming thread, where a failing file could have the pipeline torn down under it.
void GstPlayback::begin()
{
    g_object_set(pipeline_, "uri", uri_.c_str(), nullptr);
    openChannels();
    if (!bringOutputUp()) {
        qCDebug(lcPlayback, "%s: no sound output to play on", name_.c_str());
        retryLater();
        return;
    }
    seekSeqnum_.reset();
    playsBeforeStart_ = playsDone_;
    // A media played more than once first prerolls, so that its plays can be set up as segments.
    prerolling_ = playCount_ - playsDone_ > 1;
    sounding_ = true;
    const GstState target = prerolling_ ? GST_STATE_PAUSED : GST_STATE_PLAYING;
    if (gst_element_set_state(pipeline_, target) == GST_STATE_CHANGE_FAILURE) {
        // The error on the bus says why; take it before the pipeline is torn down.
        GstBus *bus = gst_element_get_bus(pipeline_);
        if (GstMessage *error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            onError(error);
            gst_message_unref(error);
        } else {
            tearDown();
        }
        gst_object_unref(bus);
        return;
    }
    if (target == GST_STATE_PLAYING)
        watchOutput();
}

// Any channel count, until the decoder of the new media says otherwise (see gst_decoding).
void GstPlayback::openChannels()
{
    GstElement *channels = gst_bin_get_by_name(GST_BIN(output_), "channels");
    g_object_set(channels, "caps", nullptr, nullptr);
    gst_object_unref(channels);
}

// With no usable output, autoaudiosink takes a fake sink that swallows the sound, which is no
// output at all for the reader.
bool GstPlayback::bringOutputUp()
{
    if (gst_element_set_state(output_, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        const std::string sink = chosenSink(output_);
        qCDebug(lcPlayback, "%s: sound output: %s", name_.c_str(), sink.c_str());
        if (!sink.empty() && sink != "fakesink")
            return true;
    }
    gst_element_set_state(output_, GST_STATE_NULL);
    return false;
}

// Down to READY first, which stops every streaming thread, then to NULL, which releases the
// output and the file, so that the next play opens both afresh. Nothing of the old play can reach
// the bus afterwards: a pipeline's bus is flushed on the way to NULL.
void GstPlayback::tearDown()
{
    stopWatchingOutput();
    sounding_ = false;
    prerolling_ = false;
    seekSeqnum_.reset();
    earlierSeeks_.clear();
    marksPosted_ = marksPassed_ = 0;
    gst_element_set_state(pipeline_, GST_STATE_READY);
    {
        // A background seek still on its way is of no use to any later play. One already being
        // sent has been released by the flush of the way to READY.
        const std::lock_guard lock(seekGate_->mutex);
        ++seekGate_->generation;
    }
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_element_set_state(output_, GST_STATE_NULL);
}

// Every seek is numbered before it is sent, and the ends of play it causes carry its number: a
// message of a play already left behind is told apart even when it arrives after the seek. Not
// every element passes the number on, so a mark goes on the bus ahead of each seek as well: what
// the bus delivers before the mark was posted before the seek.
//
// A seek that does not flush waits until the demuxer's streaming thread has pushed what it holds.
// Were the output stuck just then (the sound server gone, the sink waiting to be started again),
// the player's thread would wait for good, and the output's error would never be taken from the
// bus. Such a seek goes out from GStreamer's thread pool instead (see BackgroundSeek); should it
// fail, the bus says so.
bool GstPlayback::seekToStart(GstSeekFlags flags)
{
    GstEvent *seek = gst_event_new_seek(1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0,
                                        GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    GstBus *bus = gst_element_get_bus(pipeline_);
    gst_bus_post(bus, gst_message_new_application(GST_OBJECT(pipeline_),
                                                  gst_structure_new_empty(playBegins)));
    gst_object_unref(bus);
    ++marksPosted_;
    const std::optional<guint32> before = std::exchange(seekSeqnum_, gst_event_get_seqnum(seek));
    if (flags & GST_SEEK_FLAG_FLUSH) {
        if (!gst_element_send_event(pipeline_, seek)) {
            seekSeqnum_ = before;
            return false;
        }
    } else {
        GstPad *from = gst_element_get_static_pad(output_, "sink");
        gst_element_call_async(pipeline_, &sendBackgroundSeek,
                               new BackgroundSeek{seekGate_, seekGate_->generation, seek, from},
                               &dropBackgroundSeek);
    }
    if (before)
        earlierSeeks_.push_back(*before);
    return true;
}

// Repeats are played as segments: the source reports the end of each play while the sink still
// holds sound enough to bridge the next seek, so that the tune loops without a gap. The last play
// is an ordinary one, so that the media ends with end of stream.
bool GstPlayback::playNext(bool flushing)
{
    const bool lastPlay = playsDone_ + 1 == playCount_;
    int flags = lastPlay ? GST_SEEK_FLAG_NONE : GST_SEEK_FLAG_SEGMENT;
    if (flushing)
        flags |= GST_SEEK_FLAG_FLUSH;
    return seekToStart(GstSeekFlags(flags));
}

gboolean GstPlayback::onBusMessage(GstBus *, GstMessage *message, gpointer self)
{
    static_cast<GstPlayback *>(self)->handle(message);
    return G_SOURCE_CONTINUE;
}

void GstPlayback::handle(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_))
            onPrerolled();
        break;
    case GST_MESSAGE_SEGMENT_DONE:
        onPlayDone(gst_message_get_seqnum(message), true);
        break;
    case GST_MESSAGE_EOS:
        onPlayDone(gst_message_get_seqnum(message), false);
        break;
    case GST_MESSAGE_ERROR:
        onError(message);
        break;
    case GST_MESSAGE_APPLICATION:
        if (gst_message_has_name(message, playBegins))
            ++marksPassed_;
        else if (gst_message_has_name(message, seekFailed))
            onSeekFailed(message);
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) {
            const OwnedGChars missing(gst_missing_plugin_message_get_description(message));
            qCDebug(lcPlayback, "%s: %s: cannot be decoded, missing %s", name_.c_str(),
                    url_.c_str(), missing.get());
        }
        break;
    default:
        break;
    }
}

void GstPlayback::onPrerolled()
{
    retryDelay_ = firstRetry; // the output works
    if (!prerolling_ || !sounding_)
        return;
    prerolling_ = false;
    if (!seekToStart(GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_SEGMENT)))
        qCDebug(lcPlayback, "%s: %s: cannot seek, reloaded for each play", name_.c_str(),
                url_.c_str());
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    watchOutput();
}

bool GstPlayback::isCurrent(guint32 seqnum) const
{
    if (!sounding_ || prerolling_)
        return false;
    if (seekSeqnum_ == seqnum)
        return true;
    if (std::ranges::find(earlierSeeks_, seqnum) != earlierSeeks_.end())
        return false;
    return marksPassed_ == marksPosted_; // from an element that keeps no seek numbers
}

void GstPlayback::onPlayDone(guint32 seqnum, bool segmentDone)
{
    if (!isCurrent(seqnum))
        return; // an end of a play already left behind
    if (++playsDone_ >= playCount_) {
        qCDebug(lcPlayback, "%s: %s: played %d times", name_.c_str(), url_.c_str(), playsDone_);
        tearDown();
        return;
    }
    // After a segment the pipeline still runs and takes the next one without a flush; after an
    // end of stream it must be flushed to play again. A media that cannot seek is reloaded.
    if (!playNext(!segmentDone)) {
        tearDown();
        begin();
    }
}

// The media cannot be sought after all: it is loaded again for its next play.
void GstPlayback::onSeekFailed(GstMessage *message)
{
    guint seqnum = 0;
    gst_structure_get_uint(gst_message_get_structure(message), "seqnum", &seqnum);
    if (!sounding_ || seekSeqnum_ != seqnum)
        return;
    qCDebug(lcPlayback, "%s: %s: cannot seek, reloaded", name_.c_str(), url_.c_str());
    tearDown();
    begin();
}

void GstPlayback::onError(GstMessage *message)
{
    GError *error = nullptr;
    gchar *details = nullptr;
    gst_message_parse_error(message, &error, &details);
    const bool outputFailed = comesFromOutput(message);
    if (outputFailed)
        countPlaysHeard();
    qCDebug(lcPlayback, "%s: %s: %s: %s (%s)", name_.c_str(), url_.c_str(),
            outputFailed ? "lost its sound output" : "cannot be played", error->message,
            details ? details : "");
    g_error_free(error);
    g_free(details);
    tearDown();
    // Only the output is tried again: a file that failed would fail the same way.
    if (outputFailed)
        retryLater();
}

// The plays that the source has finished are not all heard yet: see gst_plays_heard.
void GstPlayback::countPlaysHeard()
{
    gint64 duration = 0;
    GstClock *clock = gst_element_get_clock(pipeline_);
    if (clock && gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) &&
        duration > 0) {
        playsDone_ =
            gst_plays_heard::count(playsDone_, playsBeforeStart_, gst_clock_get_time(clock),
                                   gst_element_get_base_time(pipeline_), GstClockTime(duration));
    }
    if (clock)
        gst_object_unref(clock);
}

bool GstPlayback::comesFromOutput(GstMessage *message) const
{
    GstObject *source = GST_MESSAGE_SRC(message);
    return source == GST_OBJECT(output_) || gst_object_has_as_ancestor(source, GST_OBJECT(output_));
}

// Only a media played again and again comes back: a clip played once is for the moment it was
// asked for, and the reader asks again.
void GstPlayback::retryLater()
{
    tearDown();
    if (playCount_ <= 1 || playsDone_ >= playCount_ || uri_.empty())
        return;
    cancelRetry();
    qCDebug(lcPlayback, "%s: trying the output again in %lld ms", name_.c_str(),
            static_cast<long long>(retryDelay_.count()));
    retry_ = g_timeout_source_new(guint(retryDelay_.count()));
    g_source_set_callback(retry_, &GstPlayback::onRetry, this, nullptr);
    g_source_attach(retry_, context_);
    retryDelay_ = std::min(retryDelay_ * 2, longestRetry);
}

gboolean GstPlayback::onRetry(gpointer self)
{
    auto *playback = static_cast<GstPlayback *>(self);
    g_source_unref(playback->retry_);
    playback->retry_ = nullptr;
    playback->begin();
    return G_SOURCE_REMOVE;
}

void GstPlayback::cancelRetry()
{
    if (!retry_)
        return;
    g_source_destroy(retry_);
    g_source_unref(retry_);
    retry_ = nullptr;
}

void GstPlayback::watchOutput()
{
    stopWatchingOutput();
    outputPosition_.reset();
    outputRendered_ = buffersOut_.load(std::memory_order_relaxed);
    outputMovedAt_ = g_get_monotonic_time();
    outputStarted_ = false;
    outputWatch_ = g_timeout_source_new(outputCheckMilliseconds);
    g_source_set_callback(outputWatch_, &GstPlayback::onOutputCheck, this, nullptr);
    g_source_attach(outputWatch_, context_);
}

void GstPlayback::stopWatchingOutput()
{
    if (!outputWatch_)
        return;
    g_source_destroy(outputWatch_);
    g_source_unref(outputWatch_);
    outputWatch_ = nullptr;
}

// Called on the streaming thread for what goes on to the platform's sink; the sink takes it only
// as fast as the server takes the sound.
GstPadProbeReturn GstPlayback::onBufferOut(GstPad *, GstPadProbeInfo *, gpointer self)
{
    static_cast<GstPlayback *>(self)->buffersOut_.fetch_add(1, std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}

gboolean GstPlayback::onOutputCheck(gpointer self)
{
    static_cast<GstPlayback *>(self)->checkOutputMoves();
    return G_SOURCE_CONTINUE; // unless the check stopped the watch, which then ends
}

// A playing output moves on: its sink takes buffer after buffer as the server takes the sound,
// and its position advances while the server plays out what it holds. Once it has started, an
// output that stands still is stuck:
// a PipeWire server that hung for a while and came back may go on taking the stream's samples
// without ever sounding them, and tell nobody. It counts as lost, as an output that fails does,
// and is opened again. Before it has started, the output is still being opened, which is waited
// for as long as it takes.
void GstPlayback::checkOutputMoves()
{
    gint64 at = 0;
    const std::optional<gint64> position = gst_element_query_position(output_, GST_FORMAT_TIME, &at)
                                               ? std::optional(at)
                                               : std::nullopt;
    const guint64 rendered = buffersOut_.load(std::memory_order_relaxed);
    const gint64 checked = g_get_monotonic_time();
    if (position != outputPosition_ || rendered != outputRendered_) {
        outputStarted_ = outputStarted_ || rendered != outputRendered_;
        outputPosition_ = position;
        outputRendered_ = rendered;
        outputMovedAt_ = checked;
        return;
    }
    if (!outputStarted_ || checked - outputMovedAt_ < longestStillMicroseconds)
        return;
    qCDebug(lcPlayback, "%s: %s: its sound output stands still", name_.c_str(), url_.c_str());
    countPlaysHeard();
    retryLater();
}

} // namespace tivak
