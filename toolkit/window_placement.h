// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window goes on the screen: always with its frame (the title bar and borders that the
// window manager puts around it) inside the work area, the part of the screen that panels and
// docks leave free. All in the screen's device-independent pixels.
namespace tivak::window_placement {

// The share of its standard size (at most 1) at which a window fits the work area with its
// frame: its client area scales, whatever it holds above that (a menu bar) does not.
double fittingScale(QSize client, int unscaledHeight, const QMargins &frame, const QRect &workArea);

// The frame of the given size, centred in the work area.
QRect centred(QSize frame, const QRect &workArea);

// The frame moved, as little as it takes, to lie inside the work area. A frame larger than the
// work area keeps its top left corner inside, so that its title bar stays within reach.
QRect keptInside(QRect frame, const QRect &workArea);

} // namespace tivak::window_placement
