// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_measurer.h"
#include "set_entry.h"
#include "set_locations.h"

#include <QList>

namespace tivak::recorder {

// Finds and measures the 34 clips of a set, in the book's order, intro first: the family's
// recordings and every copy the book would find. Reads and decodes every file, so it runs on a
// worker thread, never on the interface thread.
class SetScanner
{
public:
    SetScanner(SetLocations locations, const ClipMeasurer &measurer);

    QList<SetEntry> scan() const;
    SetEntry scan(int clipIndex) const;

    // The clip names and animals of the set, in the book's order, without looking at any file.
    static QList<SetEntry> names();

private:
    SetLocations locations_;
    const ClipMeasurer &measurer_;
};

} // namespace tivak::recorder
