// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound_recording.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace tivak::test {

// Measures that look past short dropouts, which a busy machine causes in sound played under Wine:
// a dropout must neither count as a new start of a clip nor lower the level it was played at.

// When a clip with a leading mark of the tone started: onsets closer together than a gap that no
// two plays can have are one start broken up by a dropout.
inline std::vector<double> playStarts(const SoundRecording &heard, double hertz, double aboveDb,
                                      double from = 0.0, double samePlay = 0.25)
{
    std::vector<double> starts;
    for (const double onset : heard.toneOnsets(hertz, aboveDb, from)) {
        if (starts.empty() || onset - starts.back() > samePlay)
            starts.push_back(onset);
    }
    return starts;
}

// A dropout on a busy machine only ever takes sound away, so the level where a sound plays whole
// is among the loudest of its windows; the upper quartile rather than the loudest, so that no one
// window (the splatter of a start) decides it.
inline double upperQuartile(std::vector<double> levels)
{
    const auto quartile = levels.begin() + std::ptrdiff_t(levels.size() * 3 / 4);
    std::nth_element(levels.begin(), quartile, levels.end());
    return *quartile;
}

// The tone's level while it sounds: the upper quartile of the measuring windows between two
// times in which it is heard at all; minus infinity when it is never heard there.
inline double soundingToneDb(const SoundRecording &heard, double hertz, double from, double to,
                             double aboveDb)
{
    std::vector<double> levels;
    for (double at = from; at + SoundRecording::window <= to; at += SoundRecording::window) {
        const double level = heard.toneDb(hertz, at, at + SoundRecording::window);
        if (level > aboveDb)
            levels.push_back(level);
    }
    if (levels.empty())
        return -std::numeric_limits<double>::infinity();
    return upperQuartile(levels);
}

// The level of whatever sounds between two times, as soundingToneDb measures a tone's.
inline double soundingLevelDb(const SoundRecording &heard, double from, double to, double aboveDb)
{
    std::vector<double> levels;
    for (double at = from; at + SoundRecording::window <= to; at += SoundRecording::window) {
        const double level = heard.levelDb(at, at + SoundRecording::window);
        if (level > aboveDb)
            levels.push_back(level);
    }
    if (levels.empty())
        return -std::numeric_limits<double>::infinity();
    return upperQuartile(levels);
}

} // namespace tivak::test
