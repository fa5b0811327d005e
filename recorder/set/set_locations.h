// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "book_folders.h"

#include <QString>

namespace tivak::recorder {

// Where a family's set lives: the family's own folder, where the recorder keeps their recordings,
// and the book's three folders.
struct SetLocations
{
    QString familyFolder;
    BookFolders book;

    // This user's: $XDG_DATA_HOME/tivak-recorder on Linux, %LOCALAPPDATA%\Tivak\Recordings on
    // Windows; the book installed on this computer.
    static SetLocations installed();
    static QString installedFamilyFolder();
};

} // namespace tivak::recorder
