// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_placement.h"

#include <algorithm>

namespace tivak::window_placement {

double fittingScale(QSize client, int unscaledHeight, const QMargins &frame, const QRect &workArea)
{
    if (client.isEmpty())
        return 1;
    // A pixel to spare on each axis, for the rounding of every length to whole pixels.
    const double roomX = workArea.width() - frame.left() - frame.right() - 1;
    const double roomY = workArea.height() - frame.top() - frame.bottom() - unscaledHeight - 1;
    return std::clamp(std::min(roomX / client.width(), roomY / client.height()), 0.1, 1.0);
}

QRect centred(QSize frame, const QRect &workArea)
{
    QRect rect(QPoint(), frame);
    rect.moveTopLeft(workArea.topLeft() + QPoint((workArea.width() - frame.width()) / 2,
                                                 (workArea.height() - frame.height()) / 2));
    return rect;
}

QRect keptInside(QRect frame, const QRect &workArea)
{
    frame.moveLeft(std::min(frame.left(), workArea.right() - frame.width() + 1));
    frame.moveTop(std::min(frame.top(), workArea.bottom() - frame.height() + 1));
    frame.moveLeft(std::max(frame.left(), workArea.left()));
    frame.moveTop(std::max(frame.top(), workArea.top()));
    return frame;
}

} // namespace tivak::window_placement
