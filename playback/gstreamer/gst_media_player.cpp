// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_media_player.h"

#include "gst_decoding.h"
#include "gst_playback.h"
#include "playback_log.h"

#include <gst/gst.h>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace tivak {

namespace {

// GStreamer is readied once for the process, by the first player that needs it, on that player's
// thread: with a plugin registry to rebuild (the first start after plugin packages changed) it can
// take seconds, which hold up only the players.
bool gstreamerReady()
{
    static const bool ready = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        gst_decoding::preferLightDecoders();
        return true;
    }();
    return ready;
}

} // namespace

struct GstMediaPlayer::Command
{
    bool stop = false;
    std::string url;
};

// What the interface thread and the player's thread share: the newest command not yet taken,
// and the event loop of the player's thread, to wake it.
struct GstMediaPlayer::Line
{
    Line() : context(g_main_context_new()), loop(g_main_loop_new(context, FALSE)) {}
    ~Line()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    std::optional<Command> take()
    {
        const std::lock_guard guard(lock);
        return std::exchange(next, std::nullopt);
    }
    bool overtaken()
    {
        const std::lock_guard guard(lock);
        return next.has_value() || closing;
    }

    std::mutex lock;
    std::optional<Command> next;
    bool closing = false;
    GMainContext *context;
    GMainLoop *loop;
    Thread *thread = nullptr; // set and used on the player's thread only
    std::shared_ptr<PlayerThreads> threads;
};

// The player's thread: an event loop that carries out commands and the pipeline's messages.
class GstMediaPlayer::Thread
{
public:
    Thread(Line &line, const PlayerProfile &profile, std::string name, ClipLookup lookup)
        : line_(line), profile_(profile), name_(std::move(name)), lookup_(std::move(lookup))
    {}

    static void run(std::shared_ptr<Line> line, PlayerProfile profile, std::string name,
                    ClipLookup lookup)
    {
        Thread thread(*line, profile, std::move(name), std::move(lookup));
        line->thread = &thread;
        g_main_context_push_thread_default(line->context);
        GSource *warm = g_idle_source_new();
        g_source_set_priority(warm, G_PRIORITY_LOW);
        g_source_set_callback(warm, &Thread::warmUp, line.get(), nullptr);
        g_source_attach(warm, line->context);
        g_source_unref(warm);
        g_main_loop_run(line->loop);
        thread.playback_.reset(); // the pipeline goes while the context is still this thread's
        g_main_context_pop_thread_default(line->context);
        const std::shared_ptr<PlayerThreads> threads = line->threads;
        line.reset();
        threads->ended();
    }

    static gboolean takeCommands(gpointer line)
    {
        static_cast<Line *>(line)->thread->carryOutCommands();
        return G_SOURCE_REMOVE;
    }

    // The player readies GStreamer as soon as its thread starts, after any command already given,
    // so that the first press on a new page finds loaded what a clip takes. Its pipeline is made
    // only for the first media it finds: most players look in folders that hold nothing (the book
    // is installed in one of three), and a pipeline each would be memory held for nothing.
    static gboolean warmUp(gpointer)
    {
        if (gstreamerReady())
            gst_decoding::loadClipPlugins();
        return G_SOURCE_REMOVE;
    }

private:
    void carryOutCommands()
    {
        while (true) {
            {
                const std::lock_guard guard(line_.lock);
                if (line_.closing) {
                    g_main_loop_quit(line_.loop);
                    return;
                }
            }
            std::optional<Command> command = line_.take();
            if (!command)
                return;
            carryOut(*command);
        }
    }

    // Each URL is looked up anew, so that files may come and go while the program runs. A new URL
    // drops the old media before its lookup; the URL that is sounding goes on sounding while it
    // is looked up again. Either way the media found is played afresh from its beginning, on a
    // new stream of the sound server: starting the sounding stream over with a flushing seek was
    // no quicker, and PipeWire now and then played the flushed stream's new start a quarter of a
    // second late or more, though it had been written at the server's read position.
    void carryOut(const Command &command)
    {
        if (command.stop) {
            if (playback_)
                playback_->stop();
            return;
        }
        const bool again = playback_ && playback_->isSounding(command.url);
        if (playback_ && !again)
            playback_->stop();
        std::optional<std::filesystem::path> file = lookup_(command.url);
        if (line_.overtaken()) {
            qCDebug(lcPlayback, "%s: %s: overtaken while it was looked for", name_.c_str(),
                    command.url.c_str());
            return;
        }
        if (!file && !playback_) {
            qCDebug(lcPlayback, "%s: %s: not found", name_.c_str(), command.url.c_str());
            return;
        }
        if (GstPlayback *playback = this->playback())
            playback->play(command.url, file);
    }

    // Made on the player's thread, so that making a player costs the interface thread nothing of
    // GStreamer's. Without GStreamer there is nothing to make, and the player stays silent.
    GstPlayback *playback()
    {
        if (!playback_) {
            if (!gstreamerReady()) {
                qCDebug(lcPlayback, "%s: GStreamer cannot be readied: no sound", name_.c_str());
                return nullptr;
            }
            playback_ = std::make_unique<GstPlayback>(profile_, name_, line_.context);
        }
        return playback_.get();
    }

    Line &line_;
    PlayerProfile profile_;
    std::string name_;
    ClipLookup lookup_;
    std::unique_ptr<GstPlayback> playback_;
};

// A player whose thread cannot be started (the system is out of threads) stays silent: it counts
// as closed from the start, and the screen that made it goes on without its sound.
GstMediaPlayer::GstMediaPlayer(const PlayerProfile &profile, std::string_view name,
                               ClipLookup lookup, std::shared_ptr<PlayerThreads> threads)
    : line_(std::make_shared<Line>())
{
    line_->threads = std::move(threads);
    try {
        std::thread(&Thread::run, line_, profile, std::string(name), std::move(lookup)).detach();
    } catch (const std::system_error &error) {
        qCDebug(lcPlayback, "%.*s: no thread for the player (%s): no sound", int(name.size()),
                name.data(), error.what());
        line_->closing = true;
    }
}

GstMediaPlayer::~GstMediaPlayer()
{
    bool running = false;
    {
        const std::lock_guard guard(line_->lock);
        running = !std::exchange(line_->closing, true);
        line_->next.reset();
    }
    if (!running)
        return;
    line_->threads->ending();
    wake(); // the thread sees that it is to end, and ends
}

void GstMediaPlayer::setURL(const std::string &url)
{
    send({.stop = false, .url = url});
}

void GstMediaPlayer::stop()
{
    send({.stop = true, .url = {}});
}

void GstMediaPlayer::send(Command command)
{
    {
        const std::lock_guard guard(line_->lock);
        if (line_->closing)
            return;
        line_->next = std::move(command);
    }
    wake();
}

// The reader's commands come before the pipeline's messages: a message that a command makes out
// of date is then told apart and ignored, rather than acted on first.
void GstMediaPlayer::wake()
{
    GSource *wake = g_idle_source_new();
    g_source_set_priority(wake, G_PRIORITY_HIGH);
    g_source_set_callback(wake, &Thread::takeCommands, line_.get(), nullptr);
    g_source_attach(wake, line_->context);
    g_source_unref(wake);
}

} // namespace tivak
