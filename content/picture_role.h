// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cassert>

namespace tivak {

// Every picture and icon the screens show, by the part it plays. One asset per role, shared by
// every control that shows it.
enum class PictureRole {
    StartPicture,
    PagePicture1,
    PagePicture2,
    PagePicture3,
    PagePicture4,
    PagePicture5,
    PagePicture6,
    PagePicture7,
    PagePicture8,
    CreditsPicture,
    FarmGroupPicture,
    FarmyardPicture,
    ApplicationIcon,
    PageWindowIcon,
    AboutWindowIcon,
    StartGlyph,
    SpeakerGlyph,
    NextGlyph,
    PreviousGlyph,
    CloseGlyph, // the last role: the count follows from it
};

inline constexpr int pictureRoleCount = static_cast<int>(PictureRole::CloseGlyph) + 1;

constexpr PictureRole pagePicture(int page)
{
    assert(page >= 1 && page <= 8);
    return static_cast<PictureRole>(static_cast<int>(PictureRole::PagePicture1) + page - 1);
}

} // namespace tivak
