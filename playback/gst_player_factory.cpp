// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_player_factory.h"

#include "gst_media_player.h"

#include <gst/gst.h>

namespace tivak {

PlayerFactory gstPlayerFactory(LinuxFolders folders)
{
    gst_init_check(nullptr, nullptr, nullptr);
    return [folders = std::move(folders)](const PlayerProfile &profile,
                                          std::string_view name) -> std::unique_ptr<MediaPlayer> {
        return std::make_unique<GstMediaPlayer>(profile, name, folders);
    };
}

} // namespace tivak
