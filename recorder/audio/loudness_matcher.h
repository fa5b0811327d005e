// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "aac_writer.h"
#include "audio_buffer.h"
#include "loudness_meter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tivak::recorder {

struct MatchedClip
{
    std::vector<std::uint8_t> bytes; // the clip file
    std::string error;               // in words; empty when matched
    double gainDb = 0.0;             // applied before the limiter
    bool limited = false;            // whether the limiter took peaks down
    double limitDbfs = 0.0;          // the limiter's ceiling, when it did
    Loudness measured;               // of the clip itself, decoded again
    double seconds = 0.0;
    int passes = 0; // encodings it took
};

// Brings sound to the book's loudness, -20 LUFS integrated, with its true peak at or below
// -1 dBTP, and encodes it. Sound too peaky for -20 LUFS goes through a look-ahead limiter
// (FFmpeg's "alimiter"), never to a lower loudness; the loudness the limiter takes is given back
// before encoding. Both figures are then checked on the encoded clip, decoded again: AAC raises
// peaks, so a clip over the ceiling is encoded again with a lower limit (and one off the target,
// with the gain corrected). Most clips take one encoding.
class LoudnessMatcher
{
public:
    static constexpr double targetLufs = -20.0;
    static constexpr double toleranceLu = 0.3;
    static constexpr double truePeakCeilingDbtp = -1.0;
    // Held below the ceiling by this much, so that meters that find true peaks differently (other
    // oversampling, another AAC decoder) read the clip under it too.
    static constexpr double ceilingMarginDb = 0.3;
    // Encodings tried before the ceiling wins over the loudness.
    static constexpr int mostPasses = 4;

    static MatchedClip match(const AudioBuffer &audio, Container container, int bitRate);
};

} // namespace tivak::recorder
