// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "read_problem.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>

namespace tivak::recorder {

// What an existing clip is: whether it decodes (and why not), how long it is, how loud (EBU R128
// integrated loudness) and its true peak. Made in one pass of decoding, at the clip's own rate;
// safe to run on any thread.
struct ClipMeasurement
{
    static constexpr double none = -std::numeric_limits<double>::infinity();

    ReadProblem problem = ReadProblem::None;
    std::string detail; // FFmpeg's words on a problem, for logs
    std::string decoder;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0.0;
    double loudnessLufs = none;
    double truePeakDbtp = none;

    bool isReadable() const { return problem == ReadProblem::None; }

    static ClipMeasurement measure(const std::filesystem::path &clip);
    static ClipMeasurement measure(std::span<const std::uint8_t> clip);
};

} // namespace tivak::recorder
