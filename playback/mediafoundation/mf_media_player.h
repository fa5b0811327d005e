// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "media_player.h"
#include "mf_mailbox.h"
#include "mf_runtime.h"
#include "player_profile.h"

#include <memory>
#include <string>

namespace tivak {

// A hidden player on Media Foundation's Media Session: sound only, at the profile's volume,
// played playCount times in a row; silent when its path names nothing playable, and never shows
// anything. Its media lives on a thread of its own (see MfPlayback): setURL and stop only hand
// the command over, so the interface thread never waits for a file or for the sound. Paths are
// Windows paths and are used as they are. The player holds Media Foundation until it has gone,
// and its thread is counted among those Media Foundation waits for before it shuts down.
class MfMediaPlayer final : public MediaPlayer
{
public:
    MfMediaPlayer(const PlayerProfile &profile, std::string name,
                  std::shared_ptr<const MfRuntime> runtime);
    // Hands the closing of the media over to the player's thread, which ends once it is done.
    ~MfMediaPlayer() override;

    MfMediaPlayer(const MfMediaPlayer &) = delete;
    MfMediaPlayer &operator=(const MfMediaPlayer &) = delete;

    void setURL(const std::string &url) override;
    void stop() override;

    // For a tool that drives the player from outside (tivak-mf-probe): runs the task on the
    // player's thread, in turn with the commands. The book itself never calls it.
    void reachPlayback(MfMailbox::Task task);

private:
    std::shared_ptr<MfMailbox> mailbox_;
    std::shared_ptr<const MfRuntime> runtime_;
    bool running_ = false; // its thread was started
};

} // namespace tivak
