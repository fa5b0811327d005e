// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

namespace tivak {

enum class MessageBoxAnswer
{
    Ok = 1,
    Cancel = 2
};

// Asks a question with OK and Cancel, OK the default, no icon, titled with the program's title.
// Modal: it waits for the answer in an event loop of its own. Cancel, Esc and closing the box all
// answer Cancel, and so does a box that goes with its parent before it is answered.
MessageBoxAnswer askOkCancel(QWidget *parent, const QString &text);

} // namespace tivak
