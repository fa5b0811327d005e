// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picture_role.h"

#include <QByteArray>
#include <optional>

namespace tivak {

enum class PictureFormat
{
    Jpeg,
    Icon
};

// One built-in picture or icon: the whole stored file, handed to the toolkit unchanged.
struct PictureAsset
{
    QByteArray bytes; // shares the program's embedded data, never a copy
    PictureFormat format;
};

// The picture or icon of a role. The same role always yields the same embedded bytes, so every
// control that shows a role shows one and the same asset.
PictureAsset pictureAsset(PictureRole role);

// The same picture drawn at twice the size, from the same drawings, for screens with two device
// pixels (or more) to every pixel of the standard 96 dots per inch. Every picture and button glyph
// has one, in the format of its standard file; the window icons have none, being large enough.
std::optional<PictureAsset> doubleSizeAsset(PictureRole role);

} // namespace tivak
