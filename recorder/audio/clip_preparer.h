// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio_buffer.h"
#include "take_report.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tivak::recorder {

enum class ClipKind
{
    Word,  // an animal's name: mono, trimmed to the word
    Music, // the intro: kept whole, stereo kept
};

struct PreparedClip
{
    TakeReport report;
    std::vector<std::uint8_t> bytes; // the clip file; empty when a finding refuses the take

    bool isMade() const { return !bytes.empty(); }
};

// Makes a book clip from a take, a recording or any common audio file: a word is trimmed to
// the word and made mono; words and music are brought to -20 LUFS with true peaks at or below
// -1 dBTP (LoudnessMatcher) and encoded as AAC in MPEG-4 at 48 kHz. Everything runs on the
// calling thread; it never throws, and a take it cannot use comes back with the findings why.
class ClipPreparer
{
public:
    static constexpr int sampleRate = 48000;
    static constexpr int wordBitRate = 96000;
    static constexpr int musicBitRate = 160000;
    // The word is heard this soon after the clip starts, its onset softened in.
    static constexpr double leadInSeconds = 0.030;
    // Kept after the word for a soft ending, the last part faded out.
    static constexpr double tailSeconds = 0.200;
    static constexpr double fadeOutSeconds = 0.100;
    // Rumble, handling noise and a microphone's DC offset lie below this, a voice above.
    static constexpr double rumbleHz = 70.0;
    // A name said longer than this is flagged; longer than the longest, refused.
    static constexpr double longWordSeconds = 4.0;
    static constexpr double longestWordSeconds = 30.0;
    // Inputs longer than these are refused without reading them whole.
    static constexpr double longestTakeSeconds = 15 * 60.0;
    static constexpr double longestMusicSeconds = 10 * 60.0;
    // Music quieter than this is silence.
    static constexpr double quietestMusicLufs = -70.0;

    static PreparedClip prepare(const std::filesystem::path &input, ClipKind kind);
    // A take as captured, at any rate and channel count.
    static PreparedClip prepare(const AudioBuffer &take, ClipKind kind);
};

} // namespace tivak::recorder
