// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace tivak::artwork {

class DrawingLibrary;

// The program's icons and button glyphs, each as a finished icon file.
QByteArray applicationIcon(const DrawingLibrary &drawings); // a rabbit holding a book
QByteArray pageWindowIcon(const DrawingLibrary &drawings);  // two koi carp
QByteArray aboutWindowIcon();                               // a speech bubble with symbols

// The button glyphs, 32 pixels square at scale 1, and drawn again at twice the pixels at scale 2
// for sharp screens, in the same colour depth.
QByteArray startGlyph(int scale);    // a dark red peak over its shadow
QByteArray speakerGlyph(int scale);  // a loudspeaker with sound waves
QByteArray nextGlyph(int scale);     // a blue triangle pointing right
QByteArray previousGlyph(int scale); // a blue triangle pointing left
QByteArray closeGlyph(int scale);    // a white cross on a red disc

} // namespace tivak::artwork
