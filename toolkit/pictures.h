// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picture_role.h"

#include <QIcon>
#include <QPixmap>

// Built-in pictures and icons. Icons are decoded once and shared by every button that shows them;
// pictures are decoded for the screen that shows them, which lets them go when hidden.
namespace tivak::pictures {

// The picture for a screen of the given device pixel ratio: on a sharp screen (more than one
// device pixel to a pixel) the double-size picture where there is one, marked with its ratio so
// that it is drawn at the same size as the standard one, only sharper.
QPixmap pixmap(PictureRole role, qreal devicePixelRatio = 1);

// The device pixel ratio of the picture pixmap() gives for a screen: 2 for a double-size one.
qreal pictureRatio(PictureRole role, qreal devicePixelRatio = 1);

// Sets the process's memory up for pictures that come and go with the screens that show them, so
// that what a hidden screen lets go goes back to the system. Once, at start.
void giveBackWhatIsLetGo();

// The pixel size of a role's standard picture, read from its header without decoding it.
QSize standardSize(PictureRole role);

// The icon of a role for a screen of the given device pixel ratio. On a standard screen it holds
// both sizes, and Qt picks the one for each screen it is drawn on; on a sharper one it holds the
// double-size picture alone (where there is one), which Qt brings down to the screen's pixels, at
// 125 % as well, where it would blow the standard one up.
QIcon icon(PictureRole role, qreal devicePixelRatio = 1);

} // namespace tivak::pictures
