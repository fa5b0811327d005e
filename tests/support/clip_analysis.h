// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tivak::test {

// Clips measured with the ffmpeg command-line tool, an implementation of its own: a fault in the
// recorder's audio core cannot hide itself from these measures.
struct ClipFigures
{
    QString error; // why it could not be measured; empty when it was
    QString codec; // of the first sound stream
    int sampleRate = 0;
    int channels = 0;
    int streams = 0; // of any kind
    double seconds = 0.0;
    double loudnessLufs = 0.0; // EBU R128 integrated (ffmpeg's ebur128 filter)
    double truePeakDbtp = 0.0; // ffmpeg's ebur128=peak=true
    std::vector<float> mono;   // the sound decoded by ffmpeg, mono at 48 kHz
};

ClipFigures measureWithFfmpeg(const QString &clip);

// Runs a program; its standard output, or an empty result with the reason in *error.
QByteArray runTool(const QString &program, const QStringList &arguments, QString *error,
                   int timeoutMs = 120000);

// How much of the sound's power lies at a frequency (Goertzel), from 0 to 1, over its loud part.
double toneShare(const std::vector<float> &samples, double hertz, int sampleRate = 48000);

// When the sound first and last comes within some decibels of its peak, in seconds.
double firstSoundSeconds(const std::vector<float> &samples, double belowPeakDb,
                         int sampleRate = 48000);
double lastSoundSeconds(const std::vector<float> &samples, double belowPeakDb,
                        int sampleRate = 48000);

} // namespace tivak::test
