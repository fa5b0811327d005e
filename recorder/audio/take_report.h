// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "read_problem.h"

#include <cstdint>
#include <limits>
#include <string>

namespace tivak::recorder {

// What preparing a take found, for the recorder to put into words. A take with a refusing
// finding gives no clip.
enum class Finding : std::uint32_t
{
    ClippedInput = 1u << 0, // the input holds flat tops at full scale (kept)
    NearlySilent = 1u << 1, // no word stands out from the background (refused)
    RanLong = 1u << 2,      // the word lasts longer than a name should (kept)
    TooLong = 1u << 3,      // the word, or the input, is longer than a clip may be (refused)
    Unreadable = 1u << 4,   // empty, damaged or not sound: see the report's problem (refused)
    NotMade = 1u << 5,      // the clip could not be made here: see the report's detail (refused)
};

class Findings
{
public:
    void add(Finding finding) { bits_ |= std::uint32_t(finding); }
    bool has(Finding finding) const { return (bits_ & std::uint32_t(finding)) != 0; }
    bool none() const { return bits_ == 0; }
    // Whether one of them means there is no clip.
    bool refuse() const
    {
        return has(Finding::NearlySilent) || has(Finding::TooLong) || has(Finding::Unreadable) ||
               has(Finding::NotMade);
    }
    std::uint32_t bits() const { return bits_; }

private:
    std::uint32_t bits_ = 0;
};

// The findings on a take, and its figures before and after.
struct TakeReport
{
    static constexpr double none = -std::numeric_limits<double>::infinity();

    Findings findings;
    ReadProblem problem = ReadProblem::None;
    std::string problemDetail; // what went wrong, in FFmpeg's words or ours, for logs

    // The input
    std::string decoder;
    int inputSampleRate = 0;
    int inputChannels = 0;
    double inputSeconds = 0.0;
    std::int64_t clippedSamples = 0; // in flat tops at full scale
    double inputLoudnessLufs = none;
    double noiseFloorDbfs = none; // words: the take's quiet stretches (RMS)

    // The clip
    double wordSeconds = 0.0; // the word itself, without lead-in and tail (music: all of it)
    double clipSeconds = 0.0;
    double gainDb = 0.0;
    bool limited = false;
    double loudnessLufs = none; // measured on the encoded clip, decoded again
    double truePeakDbtp = none;
    int encodings = 0;
};

} // namespace tivak::recorder
