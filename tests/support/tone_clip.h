// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tivak::test {

// One stretch of a test clip: a sine of the given frequency, at half of full scale.
struct Tone
{
    double hertz = 0.0;
    double seconds = 0.0;
};

// How a test clip is wrapped: as the book's clips are, in MPEG-4; as a bare stream of AAC frames
// (ADTS), which players cannot seek in before they have read it; or as uncompressed samples
// (WAV), which play to the sample however short the clip.
enum class Wrapping
{
    Mpeg4,
    BareAac,
    Wav
};

// Writes the tones one after the other as AAC sound (with ffmpeg), with a small video track as
// well when asked, as an intro has. False when the file could not be made.
bool writeToneClip(const QString &path, const std::vector<Tone> &tones, bool withVideo = false,
                   Wrapping wrapping = Wrapping::Mpeg4);

// A damaged copy of an MPEG-4 file, the same for the same seed: some bytes flipped, the end cut
// off, or a box given a wrong size, as a bad download or a failing disk leaves a file.
QByteArray damagedCopy(const QByteArray &clip, unsigned seed);

} // namespace tivak::test
