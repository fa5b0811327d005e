// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clip_lookup.h"

#include <system_error>

namespace tivak {
namespace fs = std::filesystem;

ClipLookup lookupIn([[maybe_unused]] LinuxFolders folders)
{
    return [folders = std::move(folders)](const std::string &url) -> std::optional<fs::path> {
#ifdef _WIN32
        const std::optional<fs::path> file = fs::path(url);
#else
        const std::optional<fs::path> file = resolveWindowsPath(url, folders);
#endif
        std::error_code error;
        if (!file || !fs::is_regular_file(*file, error))
            return std::nullopt;
        return file;
    };
}

} // namespace tivak
