// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_lookup.h"
#include "media_player.h"
#include "windows_path.h"

namespace tivak {

// Makes GStreamer players (GstMediaPlayer) that look for the install folders in the given Linux
// folders when the system has no drive letters. Each player readies GStreamer on its own thread as
// soon as that thread starts, and makes its pipeline for the first media it finds; if GStreamer
// cannot be readied, the player stays silent. Players are made and commanded on the interface
// thread, which they never hold up.
PlayerFactory gstPlayerFactory(LinuxFolders folders = installedLinuxFolders());

// The same, with players that find clip files through the given lookup.
PlayerFactory gstPlayerFactory(ClipLookup lookup);

} // namespace tivak
