// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio_core_measurer.h"

#include "clip_measurement.h"
#include "media_reader.h"

#include <QFile>
#include <cstdint>
#include <optional>
#include <span>

namespace tivak::recorder {

namespace {

QString inWords(ReadProblem problem)
{
    switch (problem) {
    case ReadProblem::None:
        return {};
    case ReadProblem::CannotOpen:
        return QStringLiteral("cannot be opened");
    case ReadProblem::Empty:
        return QStringLiteral("is empty");
    case ReadProblem::NotAudio:
        return QStringLiteral("is not a sound file");
    case ReadProblem::NoDecoder:
        return QStringLiteral("holds a kind of sound this computer cannot play");
    case ReadProblem::Damaged:
        return QStringLiteral("is damaged");
    case ReadProblem::Truncated:
        return QStringLiteral("is cut off, as by a copy that did not finish");
    }
    return QStringLiteral("cannot be played");
}

// MPEG-4 files (ISO base media) begin with a box of type "ftyp".
bool isMpeg4(const QByteArray &head)
{
    return head.size() >= 8 && head.mid(4, 4) == "ftyp";
}

// What the audio core says of a file that does not open as sound. Only sound that opens is
// measured: the loudness meter needs the sound's rate and channels.
template <typename Source> std::optional<ClipMeasurement> unopened(const Source &source)
{
    const MediaReader reader(source, ReadOptions{});
    if (reader.facts().problem == ReadProblem::None && reader.sampleRate() > 0 &&
        reader.channels() > 0)
        return std::nullopt;
    ClipMeasurement measurement;
    measurement.problem = reader.facts().problem == ReadProblem::None ? ReadProblem::NotAudio
                                                                      : reader.facts().problem;
    measurement.detail = reader.facts().detail;
    return measurement;
}

template <typename Source> ClipMeasurement measured(const Source &source)
{
    if (std::optional<ClipMeasurement> problem = unopened(source))
        return *problem;
    return ClipMeasurement::measure(source);
}

ClipFacts factsOf(const ClipMeasurement &measurement, bool mpeg4)
{
    ClipFacts facts;
    facts.playable = measurement.isReadable();
    facts.whyNot = inWords(measurement.problem);
    facts.decoder = QString::fromStdString(measurement.decoder);
    facts.mpeg4 = mpeg4;
    facts.seconds = measurement.seconds;
    facts.loudnessLufs = measurement.loudnessLufs;
    facts.truePeakDbtp = measurement.truePeakDbtp;
    return facts;
}

} // namespace

ClipFacts AudioCoreMeasurer::measure(const QString &file) const
{
    QFile head(file);
    const bool mpeg4 = head.open(QIODevice::ReadOnly) && isMpeg4(head.read(8));
    head.close();
    return factsOf(measured(std::filesystem::path(file.toStdU16String())), mpeg4);
}

ClipFacts AudioCoreMeasurer::measure(const QByteArray &bytes) const
{
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                             std::size_t(bytes.size()));
    return factsOf(measured(data), isMpeg4(bytes));
}

} // namespace tivak::recorder
