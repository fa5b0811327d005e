// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio_buffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tivak::recorder {

// The MPEG-4 files the book plays: "ipod" for the page clips (.m4a), "mp4" for the intro.
enum class Container
{
    M4a,
    Mp4
};

struct EncodedClip
{
    std::vector<std::uint8_t> bytes;
    std::string error; // in words; empty when encoded
};

// Encodes sound as AAC (FFmpeg's own encoder) in an MPEG-4 file held in memory. The file is bit
// exact: no encoder name, date or random identifier, so the same sound makes the same bytes.
class AacWriter
{
public:
    static EncodedClip encode(const AudioBuffer &audio, Container container, int bitRate);
};

} // namespace tivak::recorder
