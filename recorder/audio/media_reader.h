// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio_buffer.h"
#include "read_problem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace tivak::recorder {

// What to read a file's sound as.
struct ReadOptions
{
    int sampleRate = 0;    // 0: the file's own
    int channels = 0;      // 1 or 2; 0: the file's own, at most two
    double maxSeconds = 0; // read no further than this; 0: to the end
};

// What reading found out about a file's sound.
struct SourceFacts
{
    ReadProblem problem = ReadProblem::None;
    std::string detail;  // FFmpeg's own words on a problem, for logs
    std::string decoder; // FFmpeg's name of the decoder used
    int sampleRate = 0;  // of the file's sound
    int channels = 0;
    double headerSeconds = 0.0;        // how long the file's header says it is; 0: unsaid
    double seconds = 0.0;              // of the sound read
    std::int64_t fullScaleSamples = 0; // in runs at full scale, as clipping leaves them
    int undecodedPackets = 0;          // skipped: frames the decoder could not decode
    bool stoppedAtLimit = false;       // there was more than maxSeconds
};

// A file's sound, and what reading found out.
struct DecodedSound
{
    AudioBuffer audio;
    SourceFacts facts;
};

// Reads the first sound stream of any media file that FFmpeg knows, from a file or from bytes in
// memory, piece by piece as float samples. It never throws and never stops the program over a
// file: empty, damaged, cut-off and non-media files end in a problem named in facts().
class MediaReader
{
public:
    MediaReader(const std::filesystem::path &file, const ReadOptions &options);
    MediaReader(std::span<const std::uint8_t> bytes, const ReadOptions &options);
    ~MediaReader();
    MediaReader(const MediaReader &) = delete;
    MediaReader &operator=(const MediaReader &) = delete;

    // The next piece of sound, channels interleaved, valid until the next call; empty at the end
    // and on a problem.
    std::span<const float> next();

    // What next() delivers; known once the file is open without a problem.
    int sampleRate() const;
    int channels() const;
    const SourceFacts &facts() const;

    // The whole sound at once.
    static DecodedSound readAll(const std::filesystem::path &file, const ReadOptions &options);
    static DecodedSound readAll(std::span<const std::uint8_t> bytes, const ReadOptions &options);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace tivak::recorder
