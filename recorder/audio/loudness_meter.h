// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio_buffer.h"

#include <limits>
#include <memory>
#include <span>

namespace tivak::recorder {

// How loud a sound is, by EBU R128: minus infinity for silence.
struct Loudness
{
    static constexpr double silent = -std::numeric_limits<double>::infinity();
    double integratedLufs = silent;
    double truePeakDbtp = silent;
};

// Measures integrated loudness and true peak with libebur128, fed piece by piece. The sound is
// followed by silence that lets its last samples fill whole 400 ms blocks, so that a short word
// is measured over all of it; the silence itself falls below the measure's gate.
class LoudnessMeter
{
public:
    // True peaks cost four times the work of loudness alone: they are measured when asked for.
    enum class Measures
    {
        Loudness,
        LoudnessAndTruePeak
    };

    LoudnessMeter(int sampleRate, int channels, Measures measures = Measures::LoudnessAndTruePeak);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    // Whether libebur128 took the rate and channel count.
    bool isValid() const;
    void add(std::span<const float> interleaved);
    Loudness finish();

    static Loudness measure(const AudioBuffer &audio,
                            Measures measures = Measures::LoudnessAndTruePeak);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace tivak::recorder
