// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clip_analysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tivak::test {

QByteArray runTool(const QString &program, const QStringList &arguments, QString *error,
                   int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(program, process.readAllStandardError());
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    QByteArray output = process.readAllStandardOutput();
    if (output.isEmpty()) // ffmpeg's filters report on standard error
        output = process.readAllStandardError();
    return output;
}

ClipFigures measureWithFfmpeg(const QString &clip)
{
    ClipFigures figures;
    const QByteArray probe =
        runTool("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", clip},
                &figures.error);
    if (!figures.error.isEmpty())
        return figures;
    const QJsonObject info = QJsonDocument::fromJson(probe).object();
    const QJsonArray streams = info.value("streams").toArray();
    figures.streams = int(streams.size());
    for (const QJsonValue &stream : streams) {
        const QJsonObject sound = stream.toObject();
        if (sound.value("codec_type").toString() != "audio")
            continue;
        figures.codec = sound.value("codec_name").toString();
        figures.sampleRate = sound.value("sample_rate").toString().toInt();
        figures.channels = sound.value("channels").toInt();
        break;
    }
    figures.seconds = info.value("format").toObject().value("duration").toString().toDouble();

    // The filter's summary; silence after the sound lets its last samples count, as the
    // recorder's meter does.
    QProcess ebur128;
    ebur128.start("ffmpeg", {"-nostats", "-hide_banner", "-i", clip, "-af",
                             "apad=pad_dur=1,ebur128=peak=true", "-f", "null", "-"});
    ebur128.waitForFinished(120000);
    const QString summary = QString::fromUtf8(ebur128.readAllStandardError());
    const qsizetype start = summary.lastIndexOf("Summary:");
    const QRegularExpression integrated(R"(I:\s+(-?[0-9.]+|-inf) LUFS)");
    const QRegularExpression peak(R"(Peak:\s+(-?[0-9.]+|-inf) dBFS)");
    const QRegularExpressionMatch i = integrated.match(summary, std::max<qsizetype>(start, 0));
    const QRegularExpressionMatch p = peak.match(summary, std::max<qsizetype>(start, 0));
    if (start < 0 || !i.hasMatch() || !p.hasMatch()) {
        figures.error = "ffmpeg's ebur128 filter gave no summary: " + summary.right(400);
        return figures;
    }
    figures.loudnessLufs = i.captured(1).toDouble();
    figures.truePeakDbtp = p.captured(1) == "-inf" ? -HUGE_VAL : p.captured(1).toDouble();

    const QByteArray raw = runTool(
        "ffmpeg", {"-v", "error", "-i", clip, "-ac", "1", "-ar", "48000", "-f", "f32le", "-"},
        &figures.error);
    figures.mono.resize(std::size_t(raw.size()) / sizeof(float));
    std::memcpy(figures.mono.data(), raw.constData(), figures.mono.size() * sizeof(float));
    return figures;
}

namespace {

float peakOf(const std::vector<float> &samples)
{
    float peak = 0.0f;
    for (const float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

} // namespace

double toneShare(const std::vector<float> &samples, double hertz, int sampleRate)
{
    // Over the samples within 20 dB of the peak and what lies between them.
    const double first = firstSoundSeconds(samples, 20.0, sampleRate);
    const double last = lastSoundSeconds(samples, 20.0, sampleRate);
    if (!(last > first))
        return 0.0;
    const auto begin = std::size_t(first * sampleRate);
    const auto end = std::min(samples.size(), std::size_t(last * sampleRate));
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * hertz / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    double total = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double value = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = value;
        total += double(samples[i]) * samples[i];
    }
    const double count = double(end - begin);
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    // A sine of amplitude a gives power (a n / 2)^2 here, and a^2 n / 2 in total.
    return total > 0.0 ? std::min(1.0, 2.0 * power / (count * total)) : 0.0;
}

double firstSoundSeconds(const std::vector<float> &samples, double belowPeakDb, int sampleRate)
{
    const float level = peakOf(samples) * float(std::pow(10.0, -belowPeakDb / 20.0));
    const auto found = std::find_if(samples.begin(), samples.end(),
                                    [&](float sample) { return std::fabs(sample) >= level; });
    return double(found - samples.begin()) / sampleRate;
}

double lastSoundSeconds(const std::vector<float> &samples, double belowPeakDb, int sampleRate)
{
    const float level = peakOf(samples) * float(std::pow(10.0, -belowPeakDb / 20.0));
    const auto found = std::find_if(samples.rbegin(), samples.rend(),
                                    [&](float sample) { return std::fabs(sample) >= level; });
    return double(samples.rend() - found) / sampleRate;
}

} // namespace tivak::test
