// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_facts.h"

#include <QList>
#include <QString>

namespace tivak::recorder {

// A clip the book found in one of its folders.
struct BookCopy
{
    int folder = 0; // 0, 1 or 2, in the book's order
    QString file;   // the file the book plays, in the letter case it has on disk
    ClipFacts facts;
    bool isFamilys = false; // the same bytes as the family's own recording of it
};

// One of the 34 clips of a family's set: the family's recording of it, if any, and where the book
// finds it.
struct SetEntry
{
    enum class State
    {
        Plays,      // in one folder, and it plays
        Missing,    // in none: the book is silent there
        CannotPlay, // in one folder, and it does not play
        PlaysTwice, // in more than one folder: the book plays them all at once
    };

    QString clip;       // "2020.mp4", "1.1.M4a" ... "8.3.m4a", as the book names it
    QString animal;     // "lion"; "intro tune" for the intro
    QString familyFile; // the family's recording of it; empty when not recorded
    ClipFacts familyFacts;
    QList<BookCopy> inBook; // in the book's order

    bool isRecorded() const { return !familyFile.isEmpty(); }
    State state() const;
    // What is wrong, in words a parent understands; empty when the clip plays.
    QString problem() const;
    // Whether the book says nothing here now, and whether it would once the family's set is put
    // into the book (the demo clips set aside, the family's clips in the book's first folder).
    bool isSilent() const;
    bool isSilentWithFamilySet() const;
};

} // namespace tivak::recorder
