// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_player_factory.h"

#include "mf_media_player.h"
#include "mf_runtime.h"

namespace tivak {

PlayerFactory mfPlayerFactory()
{
    return
        [runtime = std::make_shared<MfRuntime>()](
            const PlayerProfile &profile, std::string_view name) -> std::unique_ptr<MediaPlayer> {
            return std::make_unique<MfMediaPlayer>(profile, std::string(name), runtime);
        };
}

} // namespace tivak
