// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picture_role.h"

#include <array>
#include <string>
#include <string_view>

// The pictures in words, for readers who cannot see them, and the lettering of the credits, which
// the artwork draws and the about box reads out. Plain UTF-8 text, fixed at build time.
namespace tivak::picture_text {

// A short name and a longer description of what a picture shows.
struct Words
{
    std::string_view name;
    std::string_view description;
};

// The words for the start picture, the credits and the two farm pictures; none (empty) for the
// page pictures, which are named after their animals, and for icons and glyphs. The credits are
// described by their own lettering (creditsText).
Words wordsFor(PictureRole role);

// The credits picture's lettering: the title, two lines about the book, then the credit lines, in
// which an empty line parts one credit from the next.
inline constexpr std::string_view creditsTitle = "tîvak";
inline constexpr std::array<std::string_view, 2> creditsAbout{
    "A talking picture book of animals",
    "made by the tîvak makers",
};
inline constexpr std::array<std::string_view, 6> creditLines{
    "Pictures drawn with Fluent Emoji Flat",
    "© Microsoft Corporation, MIT License",
    "",
    "Lettering in Comic Neue",
    "© Craig Rozynski and others,",
    "SIL Open Font License 1.1",
};

// The credits' lettering as sentences to be read out: each part of it (the title, the lines about
// the book, each credit) one sentence.
std::string creditsText();

} // namespace tivak::picture_text
