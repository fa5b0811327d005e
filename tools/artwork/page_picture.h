// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

namespace tivak::artwork {

class DrawingLibrary;

// Size of a lettered animal name on the pages, in on-screen pixels.
inline constexpr qreal nameLetteringSize = 30;

// A page of the book: its animals on white, each beside its speaker button with its name. At
// scale 2 the same page is drawn at twice the pixels, for sharp screens.
QImage pagePicture(int page, const DrawingLibrary &drawings, int scale);

} // namespace tivak::artwork
