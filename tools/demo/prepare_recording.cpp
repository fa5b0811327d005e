// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes book clips from recordings as the recorder does, and measures clips:
//   tivak-prepare-recording word INPUT CLIP     an animal's name, trimmed to the word
//   tivak-prepare-recording intro INPUT CLIP    the intro tune, kept whole
//   tivak-prepare-recording measure FILE...     length, loudness and true peak of each file
// INPUT is any common audio file. A clip is saved only when the take gives one; the exit status
// is 0 when every clip was made (or every file measured), 1 otherwise, 2 on a wrong command line.
#include "clip_measurement.h"
#include "clip_preparer.h"
#include "clip_saver.h"
#include "ffmpeg_log.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rec = tivak::recorder;

namespace {

const char *problemText(rec::ReadProblem problem)
{
    switch (problem) {
    case rec::ReadProblem::None:
        return "readable";
    case rec::ReadProblem::CannotOpen:
        return "cannot be opened";
    case rec::ReadProblem::Empty:
        return "holds no sound";
    case rec::ReadProblem::NotAudio:
        return "is not a sound file";
    case rec::ReadProblem::NoDecoder:
        return "holds sound in a coding that cannot be decoded here";
    case rec::ReadProblem::Damaged:
        return "is damaged";
    case rec::ReadProblem::Truncated:
        return "is cut off";
    }
    return "cannot be read";
}

const char *saveProblemText(rec::SaveProblem problem)
{
    switch (problem) {
    case rec::SaveProblem::None:
        return "saved";
    case rec::SaveProblem::NoFolder:
        return "the folder is not there";
    case rec::SaveProblem::NotAllowed:
        return "the folder may not be written";
    case rec::SaveProblem::NoRoom:
        return "the disk is full";
    case rec::SaveProblem::Failed:
        break;
    }
    return "it could not be saved";
}

std::string decibels(double value, const char *unit)
{
    if (!std::isfinite(value))
        return std::string("silent");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

// The findings in words, one a line.
void printFindings(const std::string &input, const rec::TakeReport &report, double longWord)
{
    const rec::Findings &findings = report.findings;
    const char *name = input.c_str();
    if (findings.has(rec::Finding::Unreadable))
        std::fprintf(stderr, "%s %s (%s)\n", name, problemText(report.problem),
                     report.problemDetail.c_str());
    if (findings.has(rec::Finding::NotMade))
        std::fprintf(stderr, "%s: no clip could be made (%s)\n", name,
                     report.problemDetail.c_str());
    if (findings.has(rec::Finding::NearlySilent))
        std::fprintf(stderr, "%s: nothing stands out from the background (floor %s)\n", name,
                     decibels(report.noiseFloorDbfs, "dBFS").c_str());
    if (findings.has(rec::Finding::TooLong))
        std::fprintf(stderr, "%s: too long for a clip (%.1f s)\n", name,
                     report.wordSeconds > 0 ? report.wordSeconds : report.inputSeconds);
    if (findings.has(rec::Finding::RanLong))
        std::fprintf(stderr, "%s: the word lasts %.1f s, longer than %.0f s\n", name,
                     report.wordSeconds, longWord);
    if (findings.has(rec::Finding::ClippedInput))
        std::fprintf(stderr, "%s: the recording is clipped (%lld samples at full scale)\n", name,
                     static_cast<long long>(report.clippedSamples));
}

int prepare(rec::ClipKind kind, const std::string &input, const std::string &clip)
{
    const rec::PreparedClip prepared = rec::ClipPreparer::prepare(input, kind);
    const rec::TakeReport &report = prepared.report;
    printFindings(input, report, rec::ClipPreparer::longWordSeconds);
    if (!prepared.isMade())
        return 1;
    const rec::SaveResult saved = rec::ClipSaver::save(clip, prepared.bytes);
    if (!saved.isSaved()) {
        std::fprintf(stderr, "%s: %s (%s)\n", clip.c_str(), saveProblemText(saved.problem),
                     saved.detail.c_str());
        return 1;
    }
    std::printf("%s: %.2f s", clip.c_str(), report.clipSeconds);
    if (kind == rec::ClipKind::Word)
        std::printf(" (the word %.2f s)", report.wordSeconds);
    std::printf(", %s, %s; input %s, gain %+.1f dB%s\n",
                decibels(report.loudnessLufs, "LUFS").c_str(),
                decibels(report.truePeakDbtp, "dBTP").c_str(),
                decibels(report.inputLoudnessLufs, "LUFS").c_str(), report.gainDb,
                report.limited ? ", limited" : "");
    return 0;
}

int measure(const std::vector<std::string> &files)
{
    int status = 0;
    for (const std::string &file : files) {
        const rec::ClipMeasurement clip = rec::ClipMeasurement::measure(file);
        if (!clip.isReadable()) {
            std::printf("%s\t%s (%s)\n", file.c_str(), problemText(clip.problem),
                        clip.detail.c_str());
            status = 1;
            continue;
        }
        std::printf("%s\t%.3f s\t%s\t%s\t%s %d Hz %d ch\n", file.c_str(), clip.seconds,
                    decibels(clip.loudnessLufs, "LUFS").c_str(),
                    decibels(clip.truePeakDbtp, "dBTP").c_str(), clip.decoder.c_str(),
                    clip.sampleRate, clip.channels);
    }
    return status;
}

int usage()
{
    std::fprintf(stderr, "usage: tivak-prepare-recording word INPUT CLIP\n"
                         "       tivak-prepare-recording intro INPUT CLIP\n"
                         "       tivak-prepare-recording measure FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (arguments.empty())
        return usage();
    rec::silenceFfmpegLog();
    const std::string_view command = arguments[0];
    if ((command == "word" || command == "intro") && arguments.size() == 3)
        return prepare(command == "word" ? rec::ClipKind::Word : rec::ClipKind::Music, arguments[1],
                       arguments[2]);
    if (command == "measure" && arguments.size() >= 2)
        return measure({arguments.begin() + 1, arguments.end()});
    return usage();
}
