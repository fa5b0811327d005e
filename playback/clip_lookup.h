// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "windows_path.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tivak {

// Finds the file a clip path names, if it is one a player can open. It may take as long as the
// file system does (a slow or hung network folder), so players never call it on the interface
// thread.
using ClipLookup =
    std::function<std::optional<std::filesystem::path>(const std::string &windowsPath)>;

// Looks clip paths up in the given Linux folders, as resolveWindowsPath maps them. Only regular files are found: a folder or a device would only
// stall the player that opened it.
ClipLookup lookupIn(LinuxFolders folders);

} // namespace tivak
