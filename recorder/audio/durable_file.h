// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_saver.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

// The part of saving that each system does its own way (POSIX or Windows).
namespace tivak::recorder::durable {

// Writes the bytes into a new file, flushes it to disk and renames it over the target (then
// flushes the folder, where the system lets one). On failure the new file is removed again. None
// when the new file's name was taken, or an unfinished file's removal took it: another name will
// do.
std::optional<SaveResult> writeAndReplace(const std::filesystem::path &unfinished,
                                          const std::filesystem::path &target,
                                          std::span<const std::uint8_t> bytes);

// Removes an unfinished file, unless a save is writing it; whether it is gone.
bool removeAbandoned(const std::filesystem::path &unfinished);

} // namespace tivak::recorder::durable
