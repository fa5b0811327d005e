// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio_buffer.h"

#include <string>

namespace tivak::recorder {

// Runs sound through a chain of FFmpeg's filters (libavfilter), in place. The chain is fed the
// one sample format its filters take, so that FFmpeg inserts no converting filter of its own: a
// build of FFmpeg with only the filters in ffmpeg-components.txt runs every chain used here.
class AudioFilter
{
public:
    enum class Feed
    {
        PlanarFloat, // as most filters take it ("highpass")
        PackedDouble // as "alimiter" takes it
    };

    // The error in words; empty when the sound went through.
    static std::string run(AudioBuffer &audio, const std::string &chain, Feed feed);
};

} // namespace tivak::recorder
