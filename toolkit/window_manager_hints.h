// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <optional>

class QWindow;

// What the book tells the window manager about its windows, beyond what Qt tells it.
namespace tivak::window_manager_hints {

// Leaves the window out of the taskbar. A tool window stays out of the taskbar on Windows and under
// some X11 window managers; others (openbox, KWin) list it all the same, so on X11 the window is
// marked _NET_WM_STATE_SKIP_TASKBAR itself. Call it each time the window is about to be shown:
// the mark is read when the window is mapped, and window managers drop it when it is withdrawn.
void skipTaskbar(QWindow *window);

// The frame the window manager has put around the window, in the screen's device pixels, as it
// announces it on X11 (_NET_FRAME_EXTENTS); none where it does not, or not yet. Qt gives frames in
// device-independent pixels only, each side rounded to the nearest one.
std::optional<QMargins> frameExtents(const QWindow *window);

} // namespace tivak::window_manager_hints
