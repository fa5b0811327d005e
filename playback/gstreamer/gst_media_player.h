// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_lookup.h"
#include "media_player.h"
#include "player_profile.h"
#include "player_threads.h"

#include <memory>
#include <string>
#include <string_view>

namespace tivak {

// A hidden player on GStreamer (see GstPlayback), run by a thread of its own. The interface
// thread only hands it commands; looking the path up, every state change of the pipeline and
// every bus message happen on the player's thread, in the order the commands were given.
//
// Why a thread per player rather than one playback thread for all: every step of a play can
// block for as long as something outside the program decides. Looking a path up on a slow or
// hung network folder, opening the file (inside a state change), stopping a play whose streaming
// thread waits on a read that hangs, and a state change while the sound server hangs all hold the
// thread that does them. On a thread of its own, such a step holds up only its own player: a hung
// "D:" folder never delays the player of the book's data folder, nor another screen's players. One
// thread per player also keeps each player's commands, messages and retries in order without any
// locking beyond the hand-over. An idle player's thread sleeps in its event loop; the up to 27
// players of the book cost as many sleeping threads.
//
// Commands that wait behind a slow step are not all carried out once it ends: only the newest
// command counts, since each one replaces whatever the player was asked before (a new URL drops
// the old media, a stop drops the play). A play whose lookup was overtaken by a newer command is
// dropped, and a new URL silences the old media before its lookup begins.
//
// Destroying the player never waits either: its thread is told to end, finishes the step it is
// in, releases the pipeline and ends by itself. Nothing ever joins it, so that a thread stuck in
// a hung folder cannot keep the program from ending at once; it is counted among the factory's
// player threads, which the program gives a moment to end cleanly as it ends.
class GstMediaPlayer final : public MediaPlayer
{
public:
    GstMediaPlayer(const PlayerProfile &profile, std::string_view name, ClipLookup lookup,
                   std::shared_ptr<PlayerThreads> threads = std::make_shared<PlayerThreads>());
    ~GstMediaPlayer() override;

    GstMediaPlayer(const GstMediaPlayer &) = delete;
    GstMediaPlayer &operator=(const GstMediaPlayer &) = delete;

    void setURL(const std::string &url) override;
    void stop() override;

private:
    struct Line;
    struct Command;
    class Thread;

    void send(Command command);
    void wake();

    std::shared_ptr<Line> line_;
};

} // namespace tivak
