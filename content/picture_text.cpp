// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picture_text.h"

namespace tivak::picture_text {

Words wordsFor(PictureRole role)
{
    switch (role) {
    case PictureRole::StartPicture:
        return {"tîvak", "The name tîvak on a wooden sign, on a small wooded island with a monkey, "
                         "a lion, a bear, a giraffe and an elephant"};
    case PictureRole::CreditsPicture:
        return {"Credits", {}};
    case PictureRole::FarmGroupPicture:
        return {"Farm animals", "A horse, a cow, a donkey, a sheep, a rooster, a duck, a cat, a "
                                "chick and a rabbit"};
    case PictureRole::FarmyardPicture:
        return {"Farmyard", "Hay bales and a fence, with a cow, hens, chicks and a pig"};
    default:
        return {};
    }
}

std::string creditsText()
{
    std::string text;
    const auto endSentence = [&text] {
        if (!text.empty() && text.back() != ' ')
            text += ". ";
    };
    const auto addLine = [&text](std::string_view line) {
        if (!text.empty() && text.back() != ' ')
            text += ' ';
        text += line;
    };
    text += creditsTitle;
    endSentence();
    for (std::string_view line : creditsAbout)
        addLine(line);
    endSentence();
    for (std::string_view line : creditLines) {
        if (line.empty())
            endSentence();
        else
            addLine(line);
    }
    text += '.';
    return text;
}

} // namespace tivak::picture_text
