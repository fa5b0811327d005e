// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// FFmpeg and libebur128 as the Windows programs are linked with them, run under Wine by
// tivak-media-probe: tones in the kinds of sound file a parent may bring, made here with ffmpeg,
// are read, measured and written as AAC in MPEG-4, and this side checks with ffmpeg what the
// probe measured and what it wrote.
#include "sound_recording.h"
#include "wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>

using namespace tivak::test;

namespace {

constexpr double hertz = 1000;
constexpr double seconds = 3.0;
// The probe's loudness and true peak agree with ffmpeg's ebur128 filter to within this (LU, dB).
constexpr double measureTolerance = 0.5;
// A tone coded twice, in the input's codec and then in AAC, keeps its level to within this.
constexpr double levelTolerance = 1.0;
// The AAC file's length, its encoder's delay taken away, is the input's to within this.
constexpr double lengthTolerance = 0.05;

struct Loudness
{
    double integrated = std::numeric_limits<double>::quiet_NaN(); // LUFS
    double truePeak = std::numeric_limits<double>::quiet_NaN();   // dBTP
};

// Runs a program to its end; true when it ended well. Its standard output goes into output when
// one is given, with what it says on stderr when the channels are merged; otherwise stderr goes
// to the test's log.
bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
         QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(channels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(120000) &&
                       process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QByteArray said = process.readAllStandardOutput();
    if (!ended)
        qWarning("%s failed: %s", qPrintable(program), said.constData());
    if (output)
        *output = said;
    return ended;
}

// The last figure that follows the label in the text, as ffmpeg and the probe print them.
double figure(const QByteArray &text, const QString &label)
{
    const QRegularExpression pattern(label + R"(\s+(-?[0-9.]+|-inf))");
    double value = std::numeric_limits<double>::quiet_NaN();
    for (auto match = pattern.globalMatch(QString::fromUtf8(text)); match.hasNext();)
        value = match.next().captured(1).toDouble();
    return value;
}

// The loudness of a file as ffmpeg's ebur128 filter measures it.
Loudness ffmpegLoudness(const QString &file)
{
    QByteArray summary;
    run("ffmpeg", {"-nostats", "-i", file, "-af", "ebur128=peak=true", "-f", "null", "-"}, &summary,
        QProcessEnvironment::systemEnvironment(), QProcess::MergedChannels);
    return {figure(summary, "I:"), figure(summary, "Peak:")};
}

// The first channel of a file, decoded by ffmpeg at the rate of a SoundRecording.
SoundRecording firstChannel(const QString &file)
{
    QByteArray bytes;
    run("ffmpeg",
        {"-v", "error", "-i", file, "-af", "pan=mono|c0=c0", "-f", "f32le", "-ar",
         QString::number(SoundRecording::sampleRate), "-"},
        &bytes);
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return SoundRecording(std::move(samples), {});
}

bool isNear(double measured, double expected, double tolerance, const char *what)
{
    if (std::abs(measured - expected) <= tolerance)
        return true;
    qWarning("%s: %.2f, not %.2f within %.2f", what, measured, expected, tolerance);
    return false;
}

} // namespace

class WineMediaTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(TIVAK_MEDIA_PROBE))) {
            if (qEnvironmentVariableIsSet("TIVAK_SKIP_WINDOWS"))
                QSKIP("NOT RUN: TIVAK_SKIP_WINDOWS is set and the Windows build is not there");
            QFAIL(TIVAK_MEDIA_PROBE " is missing: tools/windows/build.sh builds it");
        }
        wine_ = std::make_unique<WinePrefix>(QProcessEnvironment::systemEnvironment());
        QVERIFY2(wine_->isReady(), qPrintable(wine_->failure()));
        QVERIFY(QDir(wine_->linuxPath("C:")).mkpath("sounds"));
        sounds_ = wine_->linuxPath("C:\\sounds");
    }

    void readsMeasuresAndWritesAac_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("codec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("amplitude");
        QTest::newRow("WAV, 16-bit mono, 44.1 kHz")
            << "tone.wav" << QStringList{"-c:a", "pcm_s16le"} << 1 << 44100 << 0.5;
        QTest::newRow("MP3, stereo, 44.1 kHz")
            << "tone.mp3" << QStringList{"-c:a", "libmp3lame", "-b:a", "192k"} << 2 << 44100
            << 0.25;
        QTest::newRow("FLAC, 24-bit stereo, 96 kHz")
            << "tone.flac" << QStringList{"-c:a", "flac", "-sample_fmt", "s32"} << 2 << 96000
            << 0.7;
        QTest::newRow("Ogg Vorbis, stereo, 48 kHz")
            << "tone.ogg" << QStringList{"-c:a", "libvorbis", "-q:a", "6"} << 2 << 48000 << 0.5;
        QTest::newRow("Ogg Opus, mono, 48 kHz")
            << "voice.ogg" << QStringList{"-c:a", "libopus", "-b:a", "96k"} << 1 << 48000 << 0.35;
    }

    void readsMeasuresAndWritesAac()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, codec);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(double, amplitude);
        const QString input = sounds_ + "/" + name;
        const QString output = sounds_ + "/" + name + ".m4a";
        QStringList tone(channels, QStringLiteral("%1*sin(2*PI*%2*t)").arg(amplitude).arg(hertz));
        const QString source =
            QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(tone.join('|')).arg(rate).arg(seconds);
        QVERIFY(run("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", source} +
                                  codec + QStringList{input}));

        QByteArray said;
        QVERIFY2(run("wine",
                     {TIVAK_MEDIA_PROBE, "C:\\sounds\\" + name, "C:\\sounds\\" + name + ".m4a"},
                     &said, wine_->environment()),
                 "the probe ran");
        const Loudness probed{figure(said, "loudness"), figure(said, "true peak")};
        const Loudness expected = ffmpegLoudness(input);
        QVERIFY(std::isfinite(expected.integrated) && std::isfinite(expected.truePeak));
        QVERIFY(isNear(probed.integrated, expected.integrated, measureTolerance, "loudness"));
        QVERIFY(isNear(probed.truePeak, expected.truePeak, measureTolerance, "true peak"));

        // AAC at 48 kHz in MPEG-4 audio, with the input's channels and the tone alone at its level.
        QByteArray streams;
        QVERIFY(run("ffprobe",
                    {"-v", "error", "-show_entries",
                     "stream=codec_name,sample_rate,channels:format_tags=major_brand", "-of",
                     "default=noprint_wrappers=1", output},
                    &streams));
        QVERIFY2(streams.contains("codec_name=aac\n"), streams.constData());
        QVERIFY2(streams.contains("sample_rate=48000\n"), streams.constData());
        QVERIFY2(streams.contains(QStringLiteral("channels=%1\n").arg(channels).toUtf8()),
                 streams.constData());
        QVERIFY2(streams.contains("TAG:major_brand=M4A \n"), streams.constData());
        const SoundRecording written = firstChannel(output);
        QVERIFY(isNear(written.duration(), seconds, lengthTolerance, "length"));
        const double toneDb = 20 * std::log10(amplitude / std::sqrt(2.0));
        QVERIFY(isNear(written.toneDb(hertz, 0.5, seconds - 0.5), toneDb, levelTolerance, "tone"));
        QVERIFY(isNear(written.levelDb(0.5, seconds - 0.5), toneDb, levelTolerance, "level"));
        QVERIFY(isNear(ffmpegLoudness(output).integrated, expected.integrated, measureTolerance,
                       "loudness written"));
    }

private:
    std::unique_ptr<WinePrefix> wine_;
    QString sounds_;
};

QTEST_GUILESS_MAIN(WineMediaTest)
#include "wine_media_test.moc"
