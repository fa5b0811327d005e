// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tone_clip.h"

#include <QProcess>
#include <QtEndian>
#include <random>

namespace tivak::test {
namespace {

// The frequency as a function of the time t, in ffmpeg's expression language.
QString frequencyAt(const std::vector<Tone> &tones)
{
    QString expression = "0";
    double end = 0.0;
    for (const Tone &tone : tones)
        end += tone.seconds;
    for (auto tone = tones.rbegin(); tone != tones.rend(); ++tone) {
        end -= tone->seconds;
        expression = QStringLiteral("if(lt(t,%1),%2,%3)")
                         .arg(end + tone->seconds)
                         .arg(tone->hertz)
                         .arg(expression);
    }
    return expression;
}

// Where the boxes of an MPEG-4 file begin, nested ones included.
void findBoxes(const QByteArray &file, qsizetype from, qsizetype to, std::vector<qsizetype> &found)
{
    static const QByteArrayList containers{"moov", "trak", "mdia", "minf", "stbl", "edts", "dinf"};
    while (from + 8 <= to) {
        const quint32 size = qFromBigEndian<quint32>(file.constData() + from);
        if (size < 8 || from + size > to)
            return;
        found.push_back(from);
        if (containers.contains(file.mid(from + 4, 4)))
            findBoxes(file, from + 8, from + size, found);
        from += size;
    }
}

} // namespace

bool writeToneClip(const QString &path, const std::vector<Tone> &tones, bool withVideo,
                   Wrapping wrapping)
{
    double seconds = 0.0;
    for (const Tone &tone : tones)
        seconds += tone.seconds;
    QStringList arguments{"-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          QStringLiteral("aevalsrc=exprs='0.5*sin(2*PI*t*(%1))':s=48000:d=%2")
                              .arg(frequencyAt(tones))
                              .arg(seconds)};
    if (withVideo)
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QStringLiteral("testsrc=size=64x48:rate=10:duration=%1").arg(seconds)
                  << "-c:v"
                  << "libx264"
                  << "-pix_fmt"
                  << "yuv420p";
    if (wrapping == Wrapping::Wav)
        arguments << "-c:a"
                  << "pcm_s16le"
                  << "-f"
                  << "wav" << path;
    else
        arguments << "-c:a"
                  << "aac"
                  << "-b:a"
                  << "128k"
                  << "-f" << (wrapping == Wrapping::Mpeg4 ? "mp4" : "adts") << path;
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start("ffmpeg", arguments);
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

QByteArray damagedCopy(const QByteArray &clip, unsigned seed)
{
    std::mt19937 random(seed);
    const auto below = [&random](qsizetype n) {
        return qsizetype(
            std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(n, 1) - 1)(random));
    };
    QByteArray damaged = clip;
    switch (seed % 3) {
    case 0: // bytes flipped here and there
        for (int flips = 1 + int(below(8)); flips > 0; --flips)
            damaged[below(damaged.size())] ^= char(1 + below(255));
        break;
    case 1: // cut off
        damaged.truncate(below(damaged.size()));
        break;
    default: { // a box that claims another size
        std::vector<qsizetype> boxes;
        findBoxes(clip, 0, clip.size(), boxes);
        if (boxes.empty())
            break;
        const qsizetype box = boxes[std::size_t(below(qsizetype(boxes.size())))];
        const quint32 size = qFromBigEndian<quint32>(clip.constData() + box);
        const quint32 wrong[] = {0, 1, 7, 0xffffffff, size / 2, size + 1 + quint32(below(4096))};
        qToBigEndian(wrong[below(6)], damaged.data() + box);
        break;
    }
    }
    return damaged;
}

} // namespace tivak::test
