// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>
#include <string_view>

#ifndef _WIN32
#include "windows_path.h"
#endif

namespace tivak::recorder {

// The three folders the book looks in for its clips, in the book's order, and the file the book
// would play from each: found exactly as the book finds it (on Linux by the book's own lookup,
// which matches the folders under /mnt ignoring letter case). The first is the book's own folder,
// where a family's set is put.
class BookFolders
{
public:
    static constexpr int count = 3;

    // The folders of the book installed on this computer.
    static BookFolders installed();
#ifndef _WIN32
    explicit BookFolders(LinuxFolders folders);
#endif

    // A folder as a parent finds it: "/usr/share/tivak", "/mnt/d/Tivak", "C:\Program files\Tivak\".
    QString folder(int index) const;

    // The file the book would play for a clip from that folder, if there is one. As slow as the
    // file system: never called on the interface thread.
    std::optional<QString> find(int index, std::string_view clip) const;

private:
    BookFolders() = default;
#ifndef _WIN32
    LinuxFolders folders_;
#endif
};

} // namespace tivak::recorder
