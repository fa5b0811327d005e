// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

namespace tivak::artwork {

class DrawingLibrary;

// Each picture is drawn at a scale: 1 for its standard size, 2 for the double-size picture of
// sharp screens, drawn from the same drawings at twice the pixels.

// The title picture: the program's name on a wooden sign, on a small wooded island with a monkey,
// a lion, a bear, a giraffe and an elephant.
QImage startPicture(const DrawingLibrary &drawings, int scale);

// The credits: title and credit lines on white. The about box lays the two farm pictures over the
// top left corner and the right-hand middle, so those stay blank.
QImage creditsPicture(int scale);

// A group of farm animals: horse, donkey, cow, sheep, duck, cat, chick, rooster and rabbit.
QImage farmGroupPicture(const DrawingLibrary &drawings, int scale);

// A farmyard: hay bales and a fence, with a cow, hens, chicks and a pig.
QImage farmyardPicture(const DrawingLibrary &drawings, int scale);

} // namespace tivak::artwork
