// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder's audio core as the Windows programs are built with it, run under Wine: the same
// tool that makes the demo recordings (tivak-prepare-recording), cross-built with the static
// FFmpeg and libebur128, makes clips from the kinds of sound file a parent may bring. Each clip
// must be a good book clip by ffmpeg's own measure, and the same clip the Linux build makes from
// the same file: one path from a recording to a clip on both systems.
#include "clip_analysis.h"
#include "wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

using namespace tivak::test;

namespace {

constexpr double wordHertz = 880;
constexpr double wordSeconds = 0.6;
// The two builds' clips agree to within this: the same code on the same FFmpeg, compiled twice.
constexpr double sameLoudness = 0.2;     // LU
constexpr double sameLength = 0.025;     // s, about one AAC frame
constexpr double measureTolerance = 0.5; // LU, the tool's own measure against ffmpeg's

// A spoken word as a microphone gives it: a room's faint noise, the word, the noise again.
QString wordSource(int rate, int channels)
{
    QStringList channel;
    for (int i = 0; i < channels; ++i)
        channel << QStringLiteral("0.002*(random(%1)-0.5)+if(between(t,0.5,%2),0.3*sin(2*PI*%3*t),0)")
                       .arg(i + 1)
                       .arg(0.5 + wordSeconds)
                       .arg(wordHertz);
    // Quoted, since a filter graph takes the expressions' commas for its own.
    return QStringLiteral("aevalsrc='%1':s=%2:d=2").arg(channel.join('|')).arg(rate);
}

// An intro: a chord in both channels, kept whole.
QString musicSource()
{
    return QStringLiteral("aevalsrc=0.2*sin(2*PI*440*t)+0.1*sin(2*PI*660*t)|"
                          "0.2*sin(2*PI*550*t)+0.1*sin(2*PI*660*t):s=44100:d=3");
}

// The figure the tool prints before the unit, as "-20.0 LUFS".
double printedFigure(const QByteArray &text, const QString &unit)
{
    const QRegularExpressionMatch match =
        QRegularExpression(R"((-?[0-9.]+) )" + unit).match(QString::fromUtf8(text));
    return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

bool isNear(double measured, double expected, double tolerance, const char *what)
{
    if (std::abs(measured - expected) <= tolerance)
        return true;
    qWarning("%s: %.3f, not %.3f within %.3f", what, measured, expected, tolerance);
    return false;
}

} // namespace

class WineRecordingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(TIVAK_WINDOWS_PREPARE_RECORDING))) {
            if (windowsBookRequired())
                QFAIL(TIVAK_WINDOWS_PREPARE_RECORDING " is missing: tools/windows/build.sh builds it");
            QSKIP("NOT RUN: the Windows build is not there (tools/windows/build.sh builds it)");
        }
        wine_ = std::make_unique<WinePrefix>(QProcessEnvironment::systemEnvironment());
        QVERIFY2(wine_->isReady(), qPrintable(wine_->failure()));
        QVERIFY(QDir(wine_->linuxPath("C:")).mkpath("sounds"));
        sounds_ = wine_->linuxPath("C:\\sounds");
    }

    void theSameClipOnBothSystems_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("codec");
        QTest::newRow("word, WAV 16-bit mono 44.1 kHz")
            << "word" << "take.wav" << wordSource(44100, 1) << QStringList{"-c:a", "pcm_s16le"};
        QTest::newRow("word, MP3 stereo 44.1 kHz")
            << "word" << "take.mp3" << wordSource(44100, 2)
            << QStringList{"-c:a", "libmp3lame", "-b:a", "128k"};
        QTest::newRow("word, FLAC 24-bit stereo 96 kHz")
            << "word" << "take.flac" << wordSource(96000, 2)
            << QStringList{"-c:a", "flac", "-sample_fmt", "s32"};
        QTest::newRow("word, Ogg Vorbis mono 48 kHz")
            << "word" << "take.ogg" << wordSource(48000, 1)
            << QStringList{"-c:a", "libvorbis", "-q:a", "5"};
        QTest::newRow("word, Opus mono 48 kHz")
            << "word" << "take.opus" << wordSource(48000, 1)
            << QStringList{"-c:a", "libopus", "-b:a", "64k"};
        QTest::newRow("word, a phone's M4A (AAC mono 16 kHz)")
            << "word" << "take.m4a" << wordSource(16000, 1)
            << QStringList{"-c:a", "aac", "-b:a", "48k"};
        QTest::newRow("intro, WAV stereo 44.1 kHz")
            << "intro" << "tune.wav" << musicSource() << QStringList{"-c:a", "pcm_s16le"};
    }

    void theSameClipOnBothSystems()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(QStringList, codec);
        const bool word = kind == "word";
        const QString input = sounds_ + "/" + name;
        const QString clipName = name + (word ? ".m4a" : ".mp4");
        QString error;
        runTool("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", source} + codec +
                              QStringList{input},
                &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QString linuxClip = sounds_ + "/linux-" + clipName;
        runTool(QStringLiteral(TIVAK_PREPARE_RECORDING), {kind, input, linuxClip}, &error);
        QVERIFY2(error.isEmpty(), qPrintable("the Linux build: " + error));
        const QByteArray said =
            runUnderWine({kind, "C:\\sounds\\" + name, "C:\\sounds\\" + clipName});
        const QString windowsClip = sounds_ + "/" + clipName;
        QVERIFY2(QFile::exists(windowsClip), said.constData());

        // A book clip by ffmpeg's measure: AAC at 48 kHz, -20 ± 1 LUFS, at most -1 dBTP; a word
        // mono, at its pitch and heard within 50 ms of the clip's start; an intro stereo.
        const ClipFigures windows = measureWithFfmpeg(windowsClip);
        QVERIFY2(windows.error.isEmpty(), qPrintable(windows.error));
        QCOMPARE(windows.codec, QStringLiteral("aac"));
        QCOMPARE(windows.sampleRate, 48000);
        QCOMPARE(windows.channels, word ? 1 : 2);
        QVERIFY(isNear(windows.loudnessLufs, -20.0, 1.0, "loudness"));
        QVERIFY2(windows.truePeakDbtp <= -1.0, qPrintable(QString::number(windows.truePeakDbtp)));
        if (word) {
            QVERIFY(toneShare(windows.mono, wordHertz) > 0.8);
            QVERIFY(firstSoundSeconds(windows.mono, 20) < 0.050);
        }

        // The same clip as the Linux build's.
        const ClipFigures linux = measureWithFfmpeg(linuxClip);
        QVERIFY2(linux.error.isEmpty(), qPrintable(linux.error));
        QVERIFY(isNear(windows.loudnessLufs, linux.loudnessLufs, sameLoudness, "same loudness"));
        QVERIFY(isNear(windows.seconds, linux.seconds, sameLength, "same length"));
        QFile a(linuxClip), b(windowsClip);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        qInfo("the two builds' clips are %s", a.readAll() == b.readAll() ? "byte for byte the same"
                                                                        : "not byte for byte the same");

        // The Windows build measures the clip as ffmpeg does.
        const QByteArray measured = runUnderWine({"measure", "C:\\sounds\\" + clipName});
        QVERIFY(isNear(printedFigure(measured, "LUFS"), windows.loudnessLufs, measureTolerance,
                       "measured loudness"));
    }

    // What a parent may pick by mistake is refused in words, and no clip is left behind.
    void unusableFilesAreRefusedInWords()
    {
        QFile text(sounds_ + "/notes.wav");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a sound at all\n");
        text.close();
        QProcess tool;
        tool.setProcessEnvironment(wine_->environment());
        tool.start("wine", {QStringLiteral(TIVAK_WINDOWS_PREPARE_RECORDING), "word",
                            "C:\\sounds\\notes.wav", "C:\\sounds\\notes.m4a"});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("notes.wav is not a sound file"));
        QVERIFY(!QFile::exists(sounds_ + "/notes.m4a"));
    }

private:
    QByteArray runUnderWine(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(wine_->environment());
        tool.start("wine", QStringList{QStringLiteral(TIVAK_WINDOWS_PREPARE_RECORDING)} + arguments);
        if (!tool.waitForFinished(180000))
            return "did not finish";
        return tool.readAllStandardOutput() + tool.readAllStandardError();
    }

    std::unique_ptr<WinePrefix> wine_;
    QString sounds_;
};

QTEST_GUILESS_MAIN(WineRecordingTest)
#include "wine_recording_test.moc"
