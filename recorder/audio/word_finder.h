// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio_buffer.h"

#include <cstddef>

namespace tivak::recorder {

// Where a word is in a take.
struct WordSpan
{
    bool found = false;
    std::size_t begin = 0; // first and one past the last sample of the word itself
    std::size_t end = 0;
    double noiseFloorDb = 0.0; // the take's quiet stretches, in dBFS (RMS)
    double peakLevelDb = 0.0;  // its loudest 50 ms
    double thresholdDb = 0.0;  // what counted as sound
};

// Finds the word in a mono take: where sound stands out from the take's own background. The
// threshold follows the take: a third of the way from its noise floor to its loudest stretch, at
// least 10 dB above the floor, so that a quiet room keeps a soft ending and a noisy one does not
// count its noise; the word's soft edges are then followed down to just above the floor. Sounds a
// short pause apart (stops within a word, two words of a name) are one word; a lone click far
// from it is not.
class WordFinder
{
public:
    static constexpr double frameSeconds = 0.010;
    // A take whose loudest stretch stands less than this above its floor holds no word.
    static constexpr double leastContrastDb = 15.0;
    // A take whose floor is this loud is sound throughout: there is no quiet to trim.
    static constexpr double soundThroughoutDb = -30.0;
    static constexpr double quietestFloorDb = -90.0;
    // Sound whose loudest stretch stays under this is a room's noise, not a word.
    static constexpr double quietestWordDb = -45.0;
    static constexpr double longestPauseSeconds = 0.4;
    static constexpr double shortestSoundSeconds = 0.04;
    // The word's soft edges reach down to this far above the floor, and this far out at most.
    static constexpr double edgeAboveFloorDb = 8.0;
    static constexpr double longestEdgeSeconds = 0.1;

    static WordSpan find(const AudioBuffer &mono);
};

} // namespace tivak::recorder
