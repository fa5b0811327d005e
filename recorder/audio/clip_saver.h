// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tivak::recorder {

enum class SaveProblem
{
    None,
    NoFolder,   // the folder is not there
    NotAllowed, // the folder or the clip may not be written (read-only, permissions, in use)
    NoRoom,     // the disk is full
    Failed,     // anything else: see the detail
};

struct SaveResult
{
    SaveProblem problem = SaveProblem::None;
    std::string detail; // the system's words, for logs

    bool isSaved() const { return problem == SaveProblem::None; }
};

// Saves a clip so that the clip's name only ever holds a whole clip: the bytes go into a new file
// in the clip's folder, are flushed to disk, and that file is renamed over the clip. A crash, a
// kill or a full disk midway leaves the previous clip as it was. What such a save leaves behind
// is an unfinished file named after the clip plus ".tivak-unsaved-" and a random tail, which no
// one takes for a clip; every save removes the unfinished files in its folder that no save is
// still writing.
class ClipSaver
{
public:
    static constexpr std::string_view unfinishedMark = ".tivak-unsaved-";

    static SaveResult save(const std::filesystem::path &clip, std::span<const std::uint8_t> bytes);

    // Whether a file name is that of an unfinished file.
    static bool isUnfinished(const std::filesystem::path &file);
};

} // namespace tivak::recorder
