// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace tivak::recorder {

// Counts the samples a recording holds at full scale in runs, the flat tops that clipping leaves:
// three samples in a row within 0.01 dB of full scale. A single sample there is a peak that was
// normalised, not clipped. Fed before any resampling, which would round the flat tops off.
class FullScaleCounter
{
public:
    static constexpr double fullScale = 0.999;
    static constexpr int shortestRun = 3;

    explicit FullScaleCounter(int channels) : runs_(std::size_t(std::max(channels, 1)), 0) {}

    // One sample's magnitude, full scale being 1.
    void add(int channel, double magnitude)
    {
        int &run = runs_[std::size_t(channel)];
        if (magnitude < fullScale) {
            run = 0;
            return;
        }
        ++run;
        if (run == shortestRun)
            count_ += shortestRun;
        else if (run > shortestRun)
            ++count_;
    }
    void add(std::span<const float> interleaved);

    std::int64_t count() const { return count_; }

private:
    std::vector<int> runs_;
    std::int64_t count_ = 0;
};

} // namespace tivak::recorder
