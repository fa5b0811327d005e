// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "full_scale_counter.h"

#include <cmath>

namespace tivak::recorder {

void FullScaleCounter::add(std::span<const float> interleaved)
{
    const int channels = int(runs_.size());
    for (std::size_t i = 0; i < interleaved.size(); ++i)
        add(int(i % std::size_t(channels)), std::fabs(double(interleaved[i])));
}

} // namespace tivak::recorder
