// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio_core_measurer.h"
#include "catalogue.h"
#include "family_set.h"
#include "tone_clip.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace tivak;
using namespace tivak::recorder;
using namespace tivak::test;

namespace {

// The real measurer, held at a gate until the test opens it, as a slow or hung disk holds a scan;
// it notes whether it was ever called on the thread that made it.
class GatedMeasurer final : public ClipMeasurer
{
public:
    ClipFacts measure(const QString &file) const override
    {
        pass();
        return real_.measure(file);
    }
    ClipFacts measure(const QByteArray &bytes) const override
    {
        pass();
        return real_.measure(bytes);
    }

    void open() { gate_.release(1000); }
    bool calledOnMakersThread() const { return onMakersThread_; }

private:
    void pass() const
    {
        if (QThread::currentThread() == maker_)
            onMakersThread_ = true;
        gate_.acquire();
        gate_.release();
    }

    AudioCoreMeasurer real_;
    QThread *maker_ = QThread::currentThread();
    mutable QSemaphore gate_;
    mutable std::atomic<bool> onMakersThread_ = false;
};

} // namespace

// The family's set as the recorder's window shows it: the 34 clips in the book's order from the
// start, filled in by a scan that never runs on the thread that asked for it, however long the
// disk takes.
class RecorderSetTest : public QObject
{
    Q_OBJECT

private slots:
    void aScanNeverHoldsTheWindow()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString book = scratch.filePath("book");
        const QString family = scratch.filePath("family");
        QVERIFY(QDir().mkpath(book) && QDir().mkpath(family) &&
                QDir().mkpath(scratch.filePath("mnt/d/tivak")));
        QVERIFY(writeToneClip(family + "/1.1.M4a", {{440, 0.5}}));
        QVERIFY(QFile::copy(family + "/1.1.M4a", book + "/1.1.M4a"));
        QVERIFY(writeToneClip(book + "/1.2.M4a", {{550, 0.5}}));
        QVERIFY(QFile::copy(book + "/1.2.M4a", scratch.filePath("mnt/d/tivak/1.2.m4A")));

        auto measurer = std::make_shared<GatedMeasurer>();
        FamilySet set({family, BookFolders(LinuxFolders{
                                   .bookData = book.toStdString(),
                                   .driveMounts = scratch.filePath("mnt").toStdString()})},
                      measurer);
        QSignalSpy scanned(&set, &FamilySet::scanned);

        // The names are there at once, in the book's order.
        QCOMPARE(set.rowCount(), catalogue::clipCount);
        QCOMPARE(set.columnCount(), int(FamilySet::ColumnCount));
        for (int row = 0; row < catalogue::clipCount; ++row) {
            const std::string_view clip = catalogue::clipAt(row);
            QCOMPARE(set.data(set.index(row, FamilySet::ClipColumn)).toString(),
                     QString::fromUtf8(clip.data(), qsizetype(clip.size())));
        }
        QCOMPARE(set.data(set.index(1, FamilySet::AnimalColumn)).toString(), QString("lion"));

        // Asked to scan, it comes back while the disk holds the scan.
        set.refresh();
        QVERIFY(set.isScanning());
        QTest::qWait(300);
        QCOMPARE(scanned.count(), 0);
        measurer->open();
        QVERIFY(scanned.wait(60000));
        QVERIFY(!measurer->calledOnMakersThread());

        const auto text = [&](int row, int column) {
            return set.data(set.index(row, column)).toString();
        };
        QCOMPARE(text(0, FamilySet::StateColumn), QString("missing"));
        QCOMPARE(text(1, FamilySet::RecordedColumn), QString("recorded"));
        QCOMPARE(text(1, FamilySet::FoundColumn), book + "/1.1.M4a (yours)");
        QCOMPARE(text(1, FamilySet::StateColumn), QString("plays"));
        QCOMPARE(text(1, FamilySet::LengthColumn), QString("0.5 s"));
        QCOMPARE(text(2, FamilySet::StateColumn), QString("plays twice"));
        QVERIFY2(text(2, FamilySet::FoundColumn).endsWith("/mnt/d/tivak/1.2.m4A"),
                 qPrintable(text(2, FamilySet::FoundColumn)));
        QVERIFY(set.entries().at(1).isSilentWithFamilySet() == false);
        QVERIFY(set.entries().at(3).isSilentWithFamilySet());
    }
};

QTEST_GUILESS_MAIN(RecorderSetTest)
#include "recorder_set_test.moc"
