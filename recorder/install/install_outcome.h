// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

namespace tivak::recorder {

// How putting a set into the book, or taking it out, went: in lines a parent can read.
struct InstallOutcome
{
    bool succeeded = false;
    QStringList lines;
};

} // namespace tivak::recorder
