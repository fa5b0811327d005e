// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tivak::test {

// What a run of tivak-recorder did.
struct RecorderRun
{
    bool finished = false;
    int exitCode = -1;
    QString output; // standard output and error, as they came
};

// The folders a recorder test gives the real program: its own /mnt, its own book data folder
// and its own data home, whose tivak-recorder folder holds the family's recordings.
struct RecorderFolders
{
    QString mount;
    QString book;
    QString dataHome;

    QString family() const { return dataHome + "/tivak-recorder"; }
    // Where the program sees the book's data folder and /mnt, inside its namespace.
    static QString bookAsSeen();
};

// Runs the recorder built here with the arguments, in a mount namespace of its own that shows it
// the given folders (tests/support/own_book_folder.h), as root, and waits for it.
RecorderRun runRecorder(const RecorderFolders &folders, const QStringList &arguments,
                        const QProcessEnvironment &extra = {}, int timeoutMs = 180000);

} // namespace tivak::test
