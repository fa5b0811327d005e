// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tivak {

class Screen;

enum class MessageBoxAnswer
{
    Ok = 1,
    Cancel = 2
};

// Asks a question over a screen with OK and Cancel, OK the default, no icon, titled with the
// program's title; its buttons wear the book's focus ring, and the description tells screen
// readers what the question means. Modal: it waits for the answer in an event loop of its own,
// where anything may happen meanwhile. The screen is kept for as long (ScreenRegistry::KeepAlive):
// whatever closes it or ends the program, the screen is destroyed only once the handler that asked
// is over, and the box goes with it, answered Cancel. Cancel, Esc and closing the box answer
// Cancel too.
MessageBoxAnswer askOkCancel(Screen &screen, const QString &text, const QString &description);

} // namespace tivak
