// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clip_lookup.h"

#include <system_error>

namespace tivak {
namespace fs = std::filesystem;

ClipLookup lookupIn(LinuxFolders folders)
{
    return [folders = std::move(folders)](const std::string &url) -> std::optional<fs::path> {
        const std::optional<fs::path> file = resolveWindowsPath(url, folders);
        std::error_code error;
        if (!file || !fs::is_regular_file(*file, error))
            return std::nullopt;
        return file;
    };
}

} // namespace tivak
