// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The demo recordings the build makes, one row per clip of the book: each is there, AAC at 48 kHz
// (a word mono, the intro stereo and sound only), at -20 ± 1 LUFS with its true peak at or below
// -1 dBTP, as ffmpeg measures them.
#include "catalogue.h"
#include "clip_analysis.h"

#include <QDir>
#include <QTest>

using namespace tivak;
namespace cat = tivak::catalogue;

class DemoRecordingsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyClipIsAtTheBooksLoudness_data();
    void everyClipIsAtTheBooksLoudness();
};

void DemoRecordingsTest::everyClipIsAtTheBooksLoudness_data()
{
    QTest::addColumn<QString>("clip");
    for (int index = 0; index < cat::clipCount; ++index) {
        const QString clip = QString::fromUtf8(cat::clipAt(index));
        QTest::newRow(qPrintable(clip)) << clip;
    }
}

void DemoRecordingsTest::everyClipIsAtTheBooksLoudness()
{
    QFETCH(QString, clip);
    const QString path = QDir(TIVAK_DEMO_RECORDINGS).filePath(clip);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + " is missing"));
    const test::ClipFigures figures = test::measureWithFfmpeg(path);
    QVERIFY2(figures.error.isEmpty(), qPrintable(figures.error));
    const bool intro = clip == QString::fromUtf8(cat::introClip());
    QCOMPARE(figures.codec, QStringLiteral("aac"));
    QCOMPARE(figures.sampleRate, 48000);
    QCOMPARE(figures.channels, intro ? 2 : 1);
    QCOMPARE(figures.streams, 1);
    qInfo("%s: %.1f LUFS, %.1f dBTP, %.2f s", qPrintable(clip), figures.loudnessLufs,
          figures.truePeakDbtp, figures.seconds);
    QVERIFY2(std::fabs(figures.loudnessLufs + 20.0) <= 1.0,
             qPrintable(QStringLiteral("%1 LUFS").arg(figures.loudnessLufs)));
    QVERIFY2(figures.truePeakDbtp <= -1.0,
             qPrintable(QStringLiteral("true peak %1 dBTP").arg(figures.truePeakDbtp)));
}

QTEST_GUILESS_MAIN(DemoRecordingsTest)
#include "demo_recordings_test.moc"
