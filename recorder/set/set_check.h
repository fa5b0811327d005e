// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "set_entry.h"
#include "set_locations.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tivak::recorder {

// The check of a set that "tivak-recorder --check" prints: the table of the 34 clips over the
// book's three folders, what is wrong in words a parent understands, and which animals are
// silent now and would be once the family's set is in the book.
class SetCheck
{
public:
    SetCheck(const SetLocations &locations, QList<SetEntry> entries);

    // A clip missing, one that cannot be played or one that plays twice fails the check.
    bool passes() const { return problems().isEmpty(); }
    QStringList problems() const;
    QString text() const;

private:
    QString table() const;
    QString silence() const;

    QStringList folders_;
    QString familyFolder_;
    QList<SetEntry> entries_;
};

} // namespace tivak::recorder
