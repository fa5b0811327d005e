// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <limits>

namespace tivak::recorder {

// What measuring a clip found: whether it plays, and if not why, in words a parent understands;
// how long it is and how loud (EBU R128 integrated loudness, true peak).
struct ClipFacts
{
    static constexpr double none = -std::numeric_limits<double>::infinity();

    bool playable = false;
    QString whyNot;     // "is damaged", "is not a sound file", ...
    QString decoder;    // FFmpeg's name of the sound's coding, "aac" for a book clip
    bool mpeg4 = false; // an MPEG-4 file (ISO base media), as every clip of the book is
    double seconds = 0.0;
    double loudnessLufs = none;
    double truePeakDbtp = none;

    // Whether it is what a book clip has to be: MPEG-4 with AAC sound that decodes.
    bool isBookClip() const { return playable && mpeg4 && decoder == QLatin1String("aac"); }
};

} // namespace tivak::recorder
