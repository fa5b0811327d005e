// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder's audio core on what a parent may bring: files of every common kind, made here
// with ffmpeg, sox and GStreamer from tone bursts, and takes as the microphone gives them. Each
// gives the right clip or the right finding; the clips are measured by ffmpeg, not by the core.
#include "clip_analysis.h"
#include "clip_preparer.h"
#include "clip_saver.h"
#include "ffmpeg_log.h"
#include "media_reader.h"
#include "tone_clip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gst/gst.h>
#include <random>

using namespace tivak;
using namespace tivak::recorder;

namespace {

enum class Outcome
{
    Clip,
    ClippedClip, // made, and the input is flagged as clipped
    LongClip,    // made, and the word is flagged as long
    LimitedClip, // made, its peaks taken down by the limiter
    NearlySilent,
    TooLong,
    Unreadable,
};

constexpr double burstStart = 0.5;
constexpr double burstHertz = 440.0;

// A burst of a sine between silences, with a little noise, as ffmpeg's aevalsrc makes it.
// Anything else to add to the sound is an expression of t.
QString burst(int rate, int channels, double seconds, double amplitude = 0.3, double noise = 0.0005,
              const QString &added = {})
{
    const QString sound =
        QStringLiteral("if(between(t,%1,%2),%3*sin(2*PI*%4*t),0)+%5*(2*random(0)-1)%6")
            .arg(burstStart)
            .arg(burstStart + seconds)
            .arg(amplitude)
            .arg(burstHertz)
            .arg(noise)
            .arg(added);
    QStringList perChannel;
    for (int channel = 0; channel < channels; ++channel)
        perChannel << sound;
    return QStringLiteral("-f lavfi -i \"aevalsrc=exprs='%1':s=%2:d=%3\"")
        .arg(perChannel.join('|'))
        .arg(rate)
        .arg(burstStart + seconds + 0.9);
}

QString ffmpeg(const QString &input, const QString &output)
{
    return QStringLiteral("ffmpeg -v error -y %1 %2").arg(input, output);
}

// Makes a file with GStreamer, for the codings neither ffmpeg nor sox can write here (AMR-WB).
bool runPipeline(const QString &description, QString *error)
{
    gst_init(nullptr, nullptr);
    GError *parseError = nullptr;
    GstElement *pipeline = gst_parse_launch(qPrintable(description), &parseError);
    if (!pipeline || parseError) {
        *error = QString::fromUtf8(parseError ? parseError->message : "no pipeline");
        g_clear_error(&parseError);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool finished = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (!finished) {
        *error = "the pipeline did not finish: " + description;
        GError *failure = nullptr;
        if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            gst_message_parse_error(message, &failure, nullptr);
            *error += QStringLiteral(": ") + QString::fromUtf8(failure->message);
            g_clear_error(&failure);
        }
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return finished;
}

QByteArray randomBytes(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random() & 0xff);
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A take as the microphone gives it: silence, the burst, silence, all under a little noise.
AudioBuffer microphoneTake(int rate, int channels, double noise, double humAmplitude,
                           double zeroedStart)
{
    AudioBuffer take{rate, channels, {}};
    std::mt19937 random(42);
    std::normal_distribution<double> gauss(0.0, noise);
    const double seconds = burstStart + 0.6 + 0.9;
    const auto frames = std::size_t(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        double sample = gauss(random) + humAmplitude * std::sin(2 * M_PI * 50 * t);
        if (t >= burstStart && t < burstStart + 0.6)
            sample += 0.2 * std::sin(2 * M_PI * burstHertz * t);
        if (t < zeroedStart)
            sample = 0.0;
        for (int channel = 0; channel < channels; ++channel)
            take.samples.push_back(float(sample));
    }
    return take;
}

} // namespace

Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(tivak::recorder::ReadProblem)

class RecorderImportTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir scratch_;
    QString folder(const QString &name)
    {
        const QString path = scratch_.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    void checkClip(const QString &clip, double wordSeconds);

private slots:
    void initTestCase()
    {
        QVERIFY(scratch_.isValid());
        recorder::silenceFfmpegLog();
    }

    void importsEveryCommonFile_data();
    void importsEveryCommonFile();
    void trimsTheMicrophonesTakeToTheWord_data();
    void trimsTheMicrophonesTakeToTheWord();
    void keepsTheIntroWholeAndInStereo();
    void theSameTakeMakesTheSameBytes();
    void brokenFilesEndInAProblemNotACrash();
};

// A made word clip, as ffmpeg finds it: mono AAC at 48 kHz, the burst's pitch there, trimmed to
// it with the word heard within 50 ms, at -20 ± 1 LUFS and at most -1 dBTP.
void RecorderImportTest::checkClip(const QString &clip, double wordSeconds)
{
    const test::ClipFigures figures = test::measureWithFfmpeg(clip);
    QVERIFY2(figures.error.isEmpty(), qPrintable(figures.error));
    QCOMPARE(figures.codec, QStringLiteral("aac"));
    QCOMPARE(figures.sampleRate, 48000);
    QCOMPARE(figures.channels, 1);
    QCOMPARE(figures.streams, 1);
    QVERIFY2(std::fabs(figures.loudnessLufs + 20.0) <= 1.0,
             qPrintable(QStringLiteral("%1 LUFS").arg(figures.loudnessLufs)));
    QVERIFY2(figures.truePeakDbtp <= -1.0,
             qPrintable(QStringLiteral("true peak %1 dBTP").arg(figures.truePeakDbtp)));
    const double share = test::toneShare(figures.mono, burstHertz);
    QVERIFY2(share > 0.7,
             qPrintable(QStringLiteral("%1 Hz holds %2 of the sound").arg(burstHertz).arg(share)));
    const double heard = test::firstSoundSeconds(figures.mono, 20.0);
    QVERIFY2(heard < 0.050, qPrintable(QStringLiteral("the word is heard at %1 s").arg(heard)));
    const double length = double(figures.mono.size()) / 48000.0;
    QVERIFY2(
        length >= wordSeconds && length <= wordSeconds + 0.35,
        qPrintable(
            QStringLiteral("a word of %1 s makes a clip of %2 s").arg(wordSeconds).arg(length)));
}

void RecorderImportTest::importsEveryCommonFile_data()
{
    QTest::addColumn<QString>("file");
    // A shell command run in the row's folder, which may end in "echo gst:" and a GStreamer
    // pipeline, with %1 for the folder.
    QTest::addColumn<QString>("make");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<double>("wordSeconds");
    QTest::addColumn<ReadProblem>("problem"); // for unreadable files
    QTest::addColumn<QString>("decoder");     // FFmpeg's, for the kinds of file

    const auto row = [](const char *name, const char *file, const QString &make,
                        Outcome outcome = Outcome::Clip, double wordSeconds = 0.6,
                        ReadProblem problem = ReadProblem::None) {
        QTest::newRow(name) << file << make << outcome << wordSeconds << problem << QString();
    };
    const auto kind = [](const char *name, const char *file, const QString &make,
                         const char *decoder) {
        QTest::newRow(name) << file << make << Outcome::Clip << 0.6 << ReadProblem::None
                            << QString(decoder);
    };
    const auto sox = [](const QString &format) {
        return QStringLiteral("sox -n %1 synth 0.6 sine %2 vol 0.3 pad %3 0.9")
            .arg(format)
            .arg(burstHertz)
            .arg(burstStart);
    };
    kind("WAV, 16 bit, mono, 44.1 kHz", "take.wav",
         ffmpeg(burst(44100, 1, 0.6), "-c:a pcm_s16le take.wav"), "pcm_s16le");
    kind("WAV, 24 bit, stereo, 96 kHz (sox)", "take.wav", sox("-r 96000 -c 2 -b 24 take.wav"),
         "pcm_s24le");
    kind("WAV, mu-law, mono, 8 kHz (telephone)", "take.wav",
         ffmpeg(burst(8000, 1, 0.6), "-c:a pcm_mulaw take.wav"), "pcm_mulaw");
    kind("AIFF, stereo, 44.1 kHz (sox)", "take.aiff", sox("-r 44100 -c 2 -b 16 take.aiff"),
         "pcm_s16be");
    kind("MP3, stereo, 44.1 kHz", "take.mp3",
         ffmpeg(burst(44100, 2, 0.6), "-c:a libmp3lame -b:a 128k take.mp3"), "mp3float");
    kind("MP3, mono, 16 kHz", "take.mp3",
         ffmpeg(burst(16000, 1, 0.6), "-c:a libmp3lame -b:a 32k take.mp3"), "mp3float");
    kind("Ogg Vorbis, stereo, 48 kHz", "take.ogg",
         ffmpeg(burst(48000, 2, 0.6), "-c:a libvorbis take.ogg"), "vorbis");
    kind("Opus, mono, 48 kHz", "take.opus",
         ffmpeg(burst(48000, 1, 0.6), "-c:a libopus -b:a 32k take.opus"), "opus");
    kind("WebM, Opus, stereo, 48 kHz (a browser's recording)", "take.webm",
         ffmpeg(burst(48000, 2, 0.6), "-c:a libopus take.webm"), "opus");
    kind("FLAC, stereo, 96 kHz", "take.flac", ffmpeg(burst(96000, 2, 0.6), "-c:a flac take.flac"),
         "flac");
    kind("FLAC, mono, 16 kHz (sox)", "take.flac", sox("-r 16000 -c 1 take.flac"), "flac");
    kind("M4A, AAC, mono, 44.1 kHz (a phone's voice memo)", "take.m4a",
         ffmpeg(burst(44100, 1, 0.6), "-c:a aac -b:a 64k take.m4a"), "aac");
    kind("M4A, ALAC, stereo, 48 kHz", "take.m4a",
         ffmpeg(burst(48000, 2, 0.6), "-c:a alac take.m4a"), "alac");
    kind("3GP, AMR-NB, 8 kHz (a phone's voice memo)", "take.3gp",
         sox("-r 8000 -c 1 -t amr-nb -C 7 take.amr") + " && " +
             ffmpeg("-i take.amr", "-c copy take.3gp"),
         "amrnb");
    kind("AMR-WB, 16 kHz (a phone's voice memo)", "take.3gp",
         ffmpeg(burst(16000, 1, 0.6), "-c:a pcm_s16le source.wav") +
             " && echo gst: filesrc location=\"%1/source.wav\" ! wavparse ! audioconvert ! "
             "voamrwbenc band-mode=8 ! 3gppmux ! filesink location=\"%1/take.3gp\"",
         "amrwb");
    row("an empty file", "take.wav", ": > take.wav", Outcome::Unreadable, 0, ReadProblem::Empty);
    row("a text file", "take.wav", "echo 'The lion says its name.' > take.wav", Outcome::Unreadable,
        0, ReadProblem::NotAudio);
    row("random bytes", "take.mp3", "random: take.mp3", Outcome::Unreadable, 0, ReadProblem::None);
    row("a WAV cut off", "take.wav",
        ffmpeg(burst(48000, 1, 0.6), "-c:a pcm_s16le whole.wav") +
            " && head -c 60000 whole.wav > take.wav",
        Outcome::Unreadable, 0, ReadProblem::Truncated);
    row("an M4A cut off", "take.m4a",
        ffmpeg(burst(48000, 1, 0.6), "-c:a aac whole.m4a") +
            " && head -c $(($(stat -c %s whole.m4a) / 2)) whole.m4a > take.m4a",
        Outcome::Unreadable, 0, ReadProblem::None);
    row("silence", "take.wav",
        ffmpeg("-f lavfi -i anullsrc=r=48000:cl=mono -t 2", "-c:a pcm_s16le take.wav"),
        Outcome::NearlySilent, 0);
    row("background noise alone", "take.flac",
        ffmpeg(burst(48000, 1, 0.6, 0.0, 0.003), "-c:a flac take.flac"), Outcome::NearlySilent, 0);
    row("a clipped recording", "take.wav",
        ffmpeg(burst(48000, 1, 0.6, 2.0), "-c:a pcm_s16le take.wav"), Outcome::ClippedClip);
    // Clicks of one sample each, every 200 ms during the word.
    row("peaks far above the word (the limiter)", "take.wav",
        ffmpeg(burst(48000, 1, 0.6, 0.05, 0.0005,
                     QStringLiteral("+0.9*between(t,%1,%2)*lt(mod(t,0.2),1/48000)")
                         .arg(burstStart)
                         .arg(burstStart + 0.6)),
               "-c:a pcm_s16le take.wav"),
        Outcome::LimitedClip);
    row("a word of 6 s", "take.flac", ffmpeg(burst(48000, 1, 6.0), "-c:a flac take.flac"),
        Outcome::LongClip, 6.0);
    row("a word of 35 s", "take.flac", ffmpeg(burst(48000, 1, 35.0), "-c:a flac take.flac"),
        Outcome::TooLong, 0);
    row("ten minutes, the word in the middle", "take.flac",
        sox("-r 44100 -c 1 take.flac")
            .replace(QStringLiteral("pad %1 0.9").arg(burstStart),
                     QStringLiteral("pad %1 299.4").arg(300)),
        Outcome::Clip);
}

void RecorderImportTest::importsEveryCommonFile()
{
    QFETCH(QString, file);
    QFETCH(QString, make);
    QFETCH(Outcome, outcome);
    QFETCH(double, wordSeconds);
    QFETCH(ReadProblem, problem);
    QFETCH(QString, decoder);

    const QString work = folder(QTest::currentDataTag());
    const QString input = QDir(work).filePath(file);
    if (make.startsWith("random: ")) {
        QVERIFY(writeFile(input, randomBytes(20000, 7)));
    } else {
        QString error;
        const qsizetype gst = make.indexOf("echo gst: ");
        const QString shell = gst < 0 ? make : make.left(gst) + "true";
        test::runTool("sh", {"-c", "cd \"$0\" && " + shell, work}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (gst >= 0) {
            QVERIFY2(runPipeline(make.mid(gst + 10).arg(work), &error), qPrintable(error));
        }
    }

    // The clip goes where a previous take is; a take that gives none leaves it as it was.
    const QString clips = folder(QString(QTest::currentDataTag()) + "/clips");
    const QString clip = QDir(clips).filePath("7.2.m4a");
    const QByteArray previous = "the previous take";
    QVERIFY(writeFile(clip, previous));

    const PreparedClip prepared = ClipPreparer::prepare(input.toStdString(), ClipKind::Word);
    const Findings &findings = prepared.report.findings;
    const bool made = outcome == Outcome::Clip || outcome == Outcome::ClippedClip ||
                      outcome == Outcome::LongClip || outcome == Outcome::LimitedClip;
    QVERIFY2(prepared.isMade() == made,
             qPrintable(QStringLiteral("findings %1, %2")
                            .arg(findings.bits())
                            .arg(QString::fromStdString(prepared.report.problemDetail))));
    QCOMPARE(findings.has(Finding::ClippedInput), outcome == Outcome::ClippedClip);
    QCOMPARE(findings.has(Finding::RanLong), outcome == Outcome::LongClip);
    if (outcome == Outcome::LimitedClip)
        QVERIFY2(prepared.report.limited, "the peaks went through without the limiter");
    QCOMPARE(findings.has(Finding::NearlySilent), outcome == Outcome::NearlySilent);
    QCOMPARE(findings.has(Finding::TooLong), outcome == Outcome::TooLong);
    QCOMPARE(findings.has(Finding::Unreadable), outcome == Outcome::Unreadable);
    if (outcome == Outcome::Unreadable) {
        QVERIFY(prepared.report.problem != ReadProblem::None);
        if (problem != ReadProblem::None)
            QCOMPARE(prepared.report.problem, problem);
    }
    if (!decoder.isEmpty())
        QCOMPARE(QString::fromStdString(prepared.report.decoder), decoder);
    if (made)
        QVERIFY(ClipSaver::save(clip.toStdString(), prepared.bytes).isSaved());

    QCOMPARE(QDir(clips).entryList(QDir::Files | QDir::Hidden), QStringList{"7.2.m4a"});
    if (!made) {
        QCOMPARE(readFile(clip), previous);
        return;
    }
    checkClip(clip, wordSeconds);
}

// Takes as the microphone gives them, in a quiet and in a noisier room, with mains hum, and with
// the silence a recorder writes before its microphone opens.
void RecorderImportTest::trimsTheMicrophonesTakeToTheWord_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("noise");
    QTest::addColumn<double>("hum");
    QTest::addColumn<double>("zeroedStart");

    QTest::newRow("a quiet room, mono, 48 kHz") << 48000 << 1 << 0.0003 << 0.0 << 0.0;
    QTest::newRow("a noisier room, stereo, 44.1 kHz") << 44100 << 2 << 0.004 << 0.0 << 0.0;
    QTest::newRow("noise and mains hum, mono, 16 kHz") << 16000 << 1 << 0.002 << 0.004 << 0.0;
    QTest::newRow("silence until the microphone opens") << 48000 << 1 << 0.002 << 0.0 << 0.3;
}

void RecorderImportTest::trimsTheMicrophonesTakeToTheWord()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(double, noise);
    QFETCH(double, hum);
    QFETCH(double, zeroedStart);

    const PreparedClip prepared = ClipPreparer::prepare(
        microphoneTake(rate, channels, noise, hum, zeroedStart), ClipKind::Word);
    QVERIFY2(prepared.isMade(), qPrintable(QString::fromStdString(prepared.report.problemDetail)));
    QVERIFY(prepared.report.findings.none());
    const QString clip = QDir(folder(QTest::currentDataTag())).filePath("1.1.M4a");
    QVERIFY(ClipSaver::save(clip.toStdString(), prepared.bytes).isSaved());
    checkClip(clip, 0.6);
}

void RecorderImportTest::keepsTheIntroWholeAndInStereo()
{
    const QString work = folder("intro");
    QString error;
    // Four seconds of two different tones, one per channel, starting and ending quietly.
    test::runTool("sh",
                  {"-c",
                   "cd \"$0\" && " + ffmpeg("-f lavfi -i \"aevalsrc=exprs='0.02*sin(2*PI*330*t)|"
                                            "0.6*sin(2*PI*550*t)':s=44100:d=4\"",
                                            "-c:a pcm_s16le tune.wav"),
                   work},
                  &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const PreparedClip prepared =
        ClipPreparer::prepare((work + "/tune.wav").toStdString(), ClipKind::Music);
    QVERIFY(prepared.isMade());
    const QString clip = work + "/2020.mp4";
    QVERIFY(ClipSaver::save(clip.toStdString(), prepared.bytes).isSaved());

    const test::ClipFigures figures = test::measureWithFfmpeg(clip);
    QVERIFY2(figures.error.isEmpty(), qPrintable(figures.error));
    QCOMPARE(figures.channels, 2);
    QCOMPARE(figures.sampleRate, 48000);
    QVERIFY2(std::fabs(figures.loudnessLufs + 20.0) <= 1.0,
             qPrintable(QStringLiteral("%1 LUFS").arg(figures.loudnessLufs)));
    QVERIFY(figures.truePeakDbtp <= -1.0);
    QVERIFY2(std::fabs(double(figures.mono.size()) / 48000.0 - 4.0) < 0.05,
             "the intro is kept whole");
    // Still two channels of their own: the right one far louder than the left.
    QString decodeError;
    const QByteArray stereo =
        test::runTool("ffmpeg", {"-v", "error", "-i", clip, "-f", "f32le", "-"}, &decodeError);
    const auto *samples = reinterpret_cast<const float *>(stereo.constData());
    double left = 0.0;
    double right = 0.0;
    for (qsizetype i = 0; i + 1 < stereo.size() / qsizetype(sizeof(float)); i += 2) {
        left += double(samples[i]) * samples[i];
        right += double(samples[i + 1]) * samples[i + 1];
    }
    QVERIFY2(right > 100 * left, "the channels are kept apart");
}

void RecorderImportTest::theSameTakeMakesTheSameBytes()
{
    const AudioBuffer take = microphoneTake(44100, 2, 0.002, 0.0, 0.0);
    const PreparedClip first = ClipPreparer::prepare(take, ClipKind::Word);
    const PreparedClip second = ClipPreparer::prepare(take, ClipKind::Word);
    QVERIFY(first.isMade());
    QVERIFY(first.bytes == second.bytes);
    // Nothing in the file names the encoder or the time it was made.
    const QByteArray bytes(reinterpret_cast<const char *>(first.bytes.data()),
                           qsizetype(first.bytes.size()));
    QVERIFY(!bytes.contains("Lavf"));
    QVERIFY(!bytes.contains("Lavc"));
}

// Random bytes, some behind the header of a real format, and real files cut off or damaged at
// random: each is read to its end or to a problem, and nothing crashes (the sanitizer build runs
// this too).
void RecorderImportTest::brokenFilesEndInAProblemNotACrash()
{
    const QString work = folder("broken");
    QString error;
    const QString make = "cd \"$0\" && " + ffmpeg(burst(44100, 2, 0.6), "-c:a pcm_s16le a.wav") +
                         " && " + ffmpeg("-i a.wav", "a.mp3") + " && " +
                         ffmpeg("-i a.wav", "a.flac") + " && " +
                         ffmpeg("-i a.wav", "-c:a libvorbis a.ogg") + " && " +
                         ffmpeg("-i a.wav", "-c:a aac -movflags +faststart a.m4a");
    test::runTool("sh", {"-c", make, work}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QList<QByteArray> originals;
    for (const char *name : {"a.wav", "a.mp3", "a.flac", "a.ogg", "a.m4a"})
        originals << readFile(work + "/" + name);
    const QList<QByteArray> headers = {"RIFF\x10\0\0\0WAVEfmt ",
                                       "ID3\x03\0\0\0\0\0\0",
                                       "OggS\0\x02",
                                       "fLaC\0\0\0\x22",
                                       "#!AMR\n",
                                       "\0\0\0\x18"
                                       "ftypM4A "};

    const QString path = work + "/damaged";
    for (unsigned seed = 0; seed < 60; ++seed) {
        QByteArray bytes;
        std::mt19937 random(seed);
        const QByteArray &original = originals[qsizetype(seed % unsigned(originals.size()))];
        switch (seed % 3) {
        case 0:
            bytes = headers[qsizetype(seed / 3 % unsigned(headers.size()))] +
                    randomBytes(int(random() % 30000), seed);
            break;
        case 1:
            bytes = original.left(qsizetype(random() % unsigned(original.size())));
            break;
        default:
            bytes = test::damagedCopy(original, seed);
            break;
        }
        QVERIFY(writeFile(path, bytes));
        const DecodedSound sound = MediaReader::readAll(path.toStdString(), ReadOptions{});
        if (sound.facts.problem != ReadProblem::None)
            QVERIFY2(sound.audio.samples.empty(), "a problem's sound is not handed out");
        const PreparedClip prepared = ClipPreparer::prepare(path.toStdString(), ClipKind::Word);
        QCOMPARE(prepared.isMade(), !prepared.report.findings.refuse());
        if (prepared.report.findings.has(Finding::Unreadable))
            QVERIFY(prepared.report.problem != ReadProblem::None);
    }
}

QTEST_GUILESS_MAIN(RecorderImportTest)
#include "recorder_import_test.moc"
