// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "media_player.h"
#include "windows_path.h"

namespace tivak {

// Makes GStreamer players (GstMediaPlayer) that look for the install folders in the given Linux
// folders when the system has no drive letters. Readies GStreamer on first use; if it cannot be
// readied, the players it makes stay silent. Players must be made and used on the interface thread.
PlayerFactory gstPlayerFactory(LinuxFolders folders = installedLinuxFolders());

} // namespace tivak
