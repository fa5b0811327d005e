// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessible_window.h"

#include "screen.h"

namespace tivak {

namespace {

QAccessible::Role roleOf(const Screen *screen)
{
    return screen->style().border == BorderStyle::FixedDialog ? QAccessible::Dialog
                                                              : QAccessible::Window;
}

} // namespace

AccessibleWindow::AccessibleWindow(Screen *screen) : QAccessibleWidget(screen, roleOf(screen)) {}

} // namespace tivak
