// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clip_preparer.h"

#include "audio_filter.h"
#include "full_scale_counter.h"
#include "loudness_matcher.h"
#include "loudness_meter.h"
#include "media_reader.h"
#include "sample_converter.h"
#include "word_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tivak::recorder {

namespace {

ReadOptions optionsFor(ClipKind kind)
{
    ReadOptions options;
    options.sampleRate = ClipPreparer::sampleRate;
    options.channels = kind == ClipKind::Word ? 1 : 0;
    options.maxSeconds = kind == ClipKind::Word ? ClipPreparer::longestTakeSeconds
                                                : ClipPreparer::longestMusicSeconds;
    return options;
}

// The word with its lead-in and tail, the lead-in faded in and the tail's end faded out, so
// that neither edge clicks.
AudioBuffer cutWord(const AudioBuffer &take, const WordSpan &word)
{
    const auto rate = double(take.sampleRate);
    const auto leadIn = std::size_t(ClipPreparer::leadInSeconds * rate);
    const auto tail = std::size_t(ClipPreparer::tailSeconds * rate);
    const std::size_t from = word.begin > leadIn ? word.begin - leadIn : 0;
    const std::size_t to = std::min(take.samples.size(), word.end + tail);
    AudioBuffer clip{
        take.sampleRate,
        1,
        {take.samples.begin() + std::ptrdiff_t(from), take.samples.begin() + std::ptrdiff_t(to)}};
    const std::size_t fadeIn = word.begin - from;
    for (std::size_t i = 0; i < fadeIn; ++i)
        clip.samples[i] *= float(double(i) / double(fadeIn));
    const std::size_t fadeOutFrom =
        std::max(word.end, to - std::min(to, std::size_t(ClipPreparer::fadeOutSeconds * rate)));
    const std::size_t fadeOut = to - fadeOutFrom;
    for (std::size_t i = 0; i < fadeOut; ++i)
        clip.samples[fadeOutFrom - from + i] *= float(double(fadeOut - i) / double(fadeOut + 1));
    return clip;
}

void matchAndEncode(PreparedClip &prepared, const AudioBuffer &sound, ClipKind kind)
{
    const bool word = kind == ClipKind::Word;
    MatchedClip clip =
        LoudnessMatcher::match(sound, word ? Container::M4a : Container::Mp4,
                               word ? ClipPreparer::wordBitRate : ClipPreparer::musicBitRate);
    TakeReport &report = prepared.report;
    if (!clip.error.empty()) {
        report.findings.add(Finding::NotMade);
        report.problemDetail = clip.error;
        return;
    }
    report.gainDb = clip.gainDb;
    report.limited = clip.limited;
    report.loudnessLufs = clip.measured.integratedLufs;
    report.truePeakDbtp = clip.measured.truePeakDbtp;
    report.clipSeconds = clip.seconds;
    report.encodings = clip.passes;
    prepared.bytes = std::move(clip.bytes);
}

void prepareWord(PreparedClip &prepared, AudioBuffer &take)
{
    TakeReport &report = prepared.report;
    const std::string error =
        AudioFilter::run(take, "highpass=f=" + std::to_string(int(ClipPreparer::rumbleHz)),
                         AudioFilter::Feed::PlanarFloat);
    if (!error.empty()) {
        report.findings.add(Finding::NotMade);
        report.problemDetail = error;
        return;
    }
    const WordSpan word = WordFinder::find(take);
    report.noiseFloorDbfs = word.noiseFloorDb;
    if (!word.found) {
        report.findings.add(Finding::NearlySilent);
        return;
    }
    report.wordSeconds = double(word.end - word.begin) / take.sampleRate;
    if (report.wordSeconds > ClipPreparer::longestWordSeconds) {
        report.findings.add(Finding::TooLong);
        return;
    }
    if (report.wordSeconds > ClipPreparer::longWordSeconds)
        report.findings.add(Finding::RanLong);
    matchAndEncode(prepared, cutWord(take, word), ClipKind::Word);
}

void prepareMusic(PreparedClip &prepared, const AudioBuffer &music)
{
    if (!(prepared.report.inputLoudnessLufs > ClipPreparer::quietestMusicLufs)) {
        prepared.report.findings.add(Finding::NearlySilent);
        return;
    }
    prepared.report.wordSeconds = music.seconds();
    matchAndEncode(prepared, music, ClipKind::Music);
}

PreparedClip prepareSound(DecodedSound sound, ClipKind kind)
{
    PreparedClip prepared;
    TakeReport &report = prepared.report;
    const SourceFacts &facts = sound.facts;
    report.problem = facts.problem;
    report.problemDetail = facts.detail;
    report.decoder = facts.decoder;
    report.inputSampleRate = facts.sampleRate;
    report.inputChannels = facts.channels;
    report.inputSeconds = facts.seconds;
    report.clippedSamples = facts.fullScaleSamples;
    if (facts.problem != ReadProblem::None) {
        report.findings.add(Finding::Unreadable);
        return prepared;
    }
    if (facts.stoppedAtLimit) {
        report.findings.add(Finding::TooLong);
        return prepared;
    }
    if (facts.fullScaleSamples > 0)
        report.findings.add(Finding::ClippedInput);
    report.inputLoudnessLufs =
        LoudnessMeter::measure(sound.audio, LoudnessMeter::Measures::Loudness).integratedLufs;
    if (kind == ClipKind::Word)
        prepareWord(prepared, sound.audio);
    else
        prepareMusic(prepared, sound.audio);
    return prepared;
}

} // namespace

PreparedClip ClipPreparer::prepare(const std::filesystem::path &input, ClipKind kind)
{
    return prepareSound(MediaReader::readAll(input, optionsFor(kind)), kind);
}

PreparedClip ClipPreparer::prepare(const AudioBuffer &take, ClipKind kind)
{
    DecodedSound sound;
    SourceFacts &facts = sound.facts;
    facts.sampleRate = take.sampleRate;
    facts.channels = take.channels;
    facts.seconds = take.seconds();
    if (take.frames() == 0 || take.sampleRate <= 0) {
        facts.problem = ReadProblem::Empty;
        facts.detail = "the take holds no sound";
        return prepareSound(std::move(sound), kind);
    }
    const ReadOptions options = optionsFor(kind);
    if (take.seconds() > options.maxSeconds) {
        facts.stoppedAtLimit = true;
        return prepareSound(std::move(sound), kind);
    }
    FullScaleCounter fullScale(take.channels);
    fullScale.add(take.samples);
    facts.fullScaleSamples = fullScale.count();
    const int channels = options.channels > 0 ? options.channels : std::min(take.channels, 2);
    if (take.sampleRate == options.sampleRate && take.channels == channels)
        sound.audio = take;
    else
        sound.audio = SampleConverter::convert(take, options.sampleRate, channels);
    return prepareSound(std::move(sound), kind);
}

} // namespace tivak::recorder
