// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_player_factory.h"

#include "gst_media_player.h"

namespace tivak {

PlayerFactory gstPlayerFactory(LinuxFolders folders)
{
    return gstPlayerFactory(lookupIn(std::move(folders)));
}

// The players share nothing but the lookup, which each holds a copy of: each runs on a thread of
// its own (see GstMediaPlayer), which goes with it.
PlayerFactory gstPlayerFactory(ClipLookup lookup)
{
    return [lookup = std::move(lookup)](const PlayerProfile &profile,
                                        std::string_view name) -> std::unique_ptr<MediaPlayer> {
        return std::make_unique<GstMediaPlayer>(profile, name, lookup);
    };
}

} // namespace tivak
