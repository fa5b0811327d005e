// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clip_measurement.h"

#include "loudness_meter.h"
#include "media_reader.h"

namespace tivak::recorder {

namespace {

ClipMeasurement measureWith(MediaReader &reader)
{
    ClipMeasurement measurement;
    LoudnessMeter meter(reader.sampleRate(), reader.channels());
    for (std::span<const float> piece = reader.next(); !piece.empty(); piece = reader.next())
        meter.add(piece);
    const SourceFacts &facts = reader.facts();
    measurement.problem = facts.problem;
    measurement.detail = facts.detail;
    measurement.decoder = facts.decoder;
    measurement.sampleRate = facts.sampleRate;
    measurement.channels = facts.channels;
    measurement.seconds = facts.seconds;
    if (measurement.isReadable()) {
        const Loudness loudness = meter.finish();
        measurement.loudnessLufs = loudness.integratedLufs;
        measurement.truePeakDbtp = loudness.truePeakDbtp;
    }
    return measurement;
}

} // namespace

ClipMeasurement ClipMeasurement::measure(const std::filesystem::path &clip)
{
    MediaReader reader(clip, ReadOptions{});
    return measureWith(reader);
}

ClipMeasurement ClipMeasurement::measure(std::span<const std::uint8_t> clip)
{
    MediaReader reader(clip, ReadOptions{});
    return measureWith(reader);
}

} // namespace tivak::recorder
