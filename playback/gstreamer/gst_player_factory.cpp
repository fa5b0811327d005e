// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_player_factory.h"

#include "gst_media_player.h"
#include "player_threads.h"

#include <chrono>
#include <memory>

namespace tivak {

PlayerFactory gstPlayerFactory(LinuxFolders folders)
{
    return gstPlayerFactory(lookupIn(std::move(folders)));
}

namespace {

// What the players of one factory share: the lookup, and the count of their threads. Each
// player runs on a thread of its own (see GstMediaPlayer), which goes with it. The factory goes
// when the program ends, after the screens and their players: the threads still releasing their
// pipelines are given a moment for it, so that the process does not end under them.
struct Shared
{
    static constexpr std::chrono::milliseconds moment{200};

    explicit Shared(ClipLookup l) : lookup(std::move(l)) {}
    ~Shared() { threads->waitForAll(moment); }
    Shared(const Shared &) = delete;
    Shared &operator=(const Shared &) = delete;

    ClipLookup lookup;
    std::shared_ptr<PlayerThreads> threads = std::make_shared<PlayerThreads>();
};

} // namespace

PlayerFactory gstPlayerFactory(ClipLookup lookup)
{
    auto shared = std::make_shared<Shared>(std::move(lookup));
    return [shared](const PlayerProfile &profile,
                    std::string_view name) -> std::unique_ptr<MediaPlayer> {
        return std::make_unique<GstMediaPlayer>(profile, name, shared->lookup, shared->threads);
    };
}

} // namespace tivak
