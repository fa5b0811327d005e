// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>

namespace tivak {

class Screen;

// A screen's window as screen readers see it: a frame, or a dialog for a screen with a dialog
// border, named (by its accessible name) after the screen it is, not only by its caption.
class AccessibleWindow : public QAccessibleWidget
{
public:
    explicit AccessibleWindow(Screen *screen);
};

} // namespace tivak
