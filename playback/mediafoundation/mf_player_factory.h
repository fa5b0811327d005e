// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "media_player.h"

namespace tivak {

// Makes Media Foundation players (MfMediaPlayer), each named after its place in its screen's trio
// in the playback log. Starts Media Foundation, and shuts it down when the last copy of the
// factory and the last player it made have gone, once the players' threads have closed their
// media. If Media Foundation cannot be started, the players it makes stay silent.
PlayerFactory mfPlayerFactory();

} // namespace tivak
