// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tivak {

// Where the install folders are on a system without drive letters.
struct LinuxFolders
{
    // "C:\Program files\Tivak\" is the installed book's own data folder.
    std::filesystem::path bookData;
    // Any other drive X: is the folder "x" here (/mnt/x), as WSL mounts the Windows drives.
    std::filesystem::path driveMounts = "/mnt";
};

// The folders this build of the book was made for: its data folder where it is installed, and
// the drives under /mnt.
LinuxFolders installedLinuxFolders();

// Every install folder below one folder, as tests and benchmarks lay them out: drive X: is its
// folder "x" and the book's data folder is where WSL would show "C:\Program files\Tivak\".
inline LinuxFolders allUnder(const std::filesystem::path &root)
{
    return {.bookData = root / "c" / "Program files" / "Tivak", .driveMounts = root};
}

// Finds the file that a Windows path such as "D:\Tivak\3.1.m4a" names on a system without drive
// letters. A path under the first install folder is looked for in the book's data folder, any
// other path under the drive's folder. Below those folders each component is looked up as Windows
// would, ignoring letter case: it matches the entry of exactly that name, else the one entry that
// differs from it only in letter case; with no such entry, or more than one, the path names
// nothing. Slashes count as backslashes.
std::optional<std::filesystem::path> resolveWindowsPath(std::string_view windowsPath,
                                                        const LinuxFolders &folders);

} // namespace tivak
