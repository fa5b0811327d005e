// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "set_locations.h"

#include <QDir>
#include <QStandardPaths>

namespace tivak::recorder {

QString SetLocations::installedFamilyFolder()
{
    // The generic data folder is ~/.local/share (or $XDG_DATA_HOME) on Linux and the user's
    // local application data on Windows: a family's recordings stay on this computer.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#ifdef _WIN32
    return QDir::toNativeSeparators(data + QStringLiteral("/Tivak/Recordings"));
#else
    return data + QStringLiteral("/tivak-recorder");
#endif
}

SetLocations SetLocations::installed()
{
    return {installedFamilyFolder(), BookFolders::installed()};
}

} // namespace tivak::recorder
