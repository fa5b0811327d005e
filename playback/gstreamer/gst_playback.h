// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "player_profile.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gst/gst.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tivak {

// One player's playbin and its plays, driven from the player's own thread: every state change,
// every seek that flushes and every bus message of the pipeline happens there, one after the
// other, so that none of them races another. Only the seek from one play of a repeated media to
// the next is sent from GStreamer's thread pool, as it may wait on the streaming threads (see
// seekToStart). Sound only, at the profile's volume, played playCount times in a row.
//
// The volume is applied to the samples by a volume element in the player's own output, ahead of
// the platform's usual sink (autoaudiosink), and the sound server's stream is never touched: the
// level is the same whatever the server does with stream volumes. The output is chosen anew for
// each play, so that a play follows the desktop's current default output.
//
// A file that is missing or cannot be decoded leaves the player silent until the next command.
// When the output fails instead (no sound server yet, the server gone or restarted), or stands
// still while it should be playing (the server hung), it counts as lost: a player with plays left
// tries again, waiting longer each time up to a limit, until the output is back; a clip is over.
class GstPlayback
{
public:
    GstPlayback(const PlayerProfile &profile, std::string name, GMainContext *context);
    ~GstPlayback();

    GstPlayback(const GstPlayback &) = delete;
    GstPlayback &operator=(const GstPlayback &) = delete;

    // Whether the media at url is what sounds now.
    bool isSounding(const std::string &url) const;
    // Drops whatever was playing, then plays the file found for url, or stays silent without one.
    void play(const std::string &url, const std::optional<std::filesystem::path> &file);
    // Stops the current media; the url is kept but nothing plays until the next play.
    void stop();

    // Lets a seek sent in the background reach the pipeline only while the play it was sent for
    // is the pipeline's.
    struct SeekGate
    {
        std::mutex mutex;
        unsigned generation = 0; // one more each time the pipeline is torn down
    };

private:
    static gboolean onBusMessage(GstBus *bus, GstMessage *message, gpointer self);
    static gboolean onRetry(gpointer self);
    static gboolean onOutputCheck(gpointer self);
    static GstPadProbeReturn onBufferOut(GstPad *pad, GstPadProbeInfo *info, gpointer self);

    void handle(GstMessage *message);
    void onPrerolled();
    void onPlayDone(guint32 seqnum, bool segmentDone);
    void onError(GstMessage *message);
    void onSeekFailed(GstMessage *message);
    bool isCurrent(guint32 seqnum) const;

    bool bringOutputUp();
    void openChannels();
    void begin();
    void tearDown();
    bool seekToStart(GstSeekFlags flags);
    bool playNext(bool flushing);
    void retryLater();
    void cancelRetry();
    void watchOutput();
    void stopWatchingOutput();
    void checkOutputMoves();
    bool comesFromOutput(GstMessage *message) const;
    void countPlaysHeard();

    std::string name_;
    int playCount_ = 1;
    GMainContext *context_ = nullptr;
    GstElement *pipeline_ = nullptr; // owned
    GstElement *output_ = nullptr;   // owned; the player's own sink: volume, then the platform's
    GSource *busWatch_ = nullptr;
    GSource *retry_ = nullptr;
    GSource *outputWatch_ = nullptr;
    std::shared_ptr<SeekGate> seekGate_ = std::make_shared<SeekGate>();
    std::chrono::milliseconds retryDelay_{};

    std::string url_;          // the path of the current play
    std::string uri_;          // the file it names; empty when there is nothing to play
    int playsDone_ = 0;        // the plays the source has finished
    int playsBeforeStart_ = 0; // of them, those finished before the pipeline last started
    bool sounding_ = false;    // started and neither finished, failed nor stopped
    bool prerolling_ = false;  // a repeated media, its plays not yet set up as segments
    // The seek that began the current play: only the ends of play it caused belong to it. None
    // until the first seek of a pipeline started afresh, whose bus holds nothing older.
    std::optional<guint32> seekSeqnum_;
    std::vector<guint32> earlierSeeks_; // since the pipeline started afresh
    // Marks put on the bus ahead of each seek, and those the bus has delivered since.
    unsigned marksPosted_ = 0;
    unsigned marksPassed_ = 0;
    // The buffers passed on to the platform's sink, counted on the streaming thread.
    std::atomic<guint64> buffersOut_{0};
    // Where the output was at the last check that found it moved on (the position at its sink,
    // none if it could not be told, and the buffers passed on to it), and when that was
    // (monotonic time, in microseconds).
    std::optional<gint64> outputPosition_;
    guint64 outputRendered_ = 0;
    gint64 outputMovedAt_ = 0;
    bool outputStarted_ = false; // it has taken sound since the watch began
};

} // namespace tivak
