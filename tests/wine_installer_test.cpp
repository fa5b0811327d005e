// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows installer and uninstaller beside a family's own recordings, under Wine: they take
// away only the demo clips they wrote and that are still unchanged, in place or set aside by the
// recorder as "<clip>.distrib", and never anything of the family's. Where the installer carries
// TivakRecorder.exe, its helper mode puts the family's set in and takes it out, run directly, as
// Wine runs every program as an administrator.
#include "catalogue.h"
#include "clip_files.h"
#include "tone_clip.h"
#include "wine_prefix.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tivak;
using namespace tivak::test;

namespace {

const QString installFolder = QStringLiteral(R"(C:\Program files\Tivak)");
const QString startMenuFolder =
    QStringLiteral(R"(C:\ProgramData\Microsoft\Windows\Start Menu\Programs)");
const QStringList familyClips{"2020.mp4", "1.1.M4a", "2.3.m4a", "4.5.m4a", "8.3.m4a"};

} // namespace

class WineInstallerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(installer())) {
            if (windowsBookRequired())
                QFAIL(qPrintable(installer() + " is missing: tools/windows/build.sh builds it"));
            QSKIP("NOT RUN: the Windows installer is not built (tools/windows/build.sh builds it)");
        }
        wine_ = std::make_unique<WinePrefix>(QProcessEnvironment::systemEnvironment());
        QVERIFY2(wine_->isReady(), qPrintable(wine_->failure()));
        QVERIFY(family_.isValid());
        for (qsizetype i = 0; i < familyClips.size(); ++i)
            QVERIFY(
                writeToneClip(family_.filePath(familyClips[i]), {{300.0 + 50 * double(i), 0.5}}));
    }

    // The recorder's helper puts the family's set into the installed book: every demo clip set
    // aside, the family's clips in their place. Installing the book again changes nothing of it;
    // taking the set out brings the demo set back; with the book uninstalled, the family's set
    // stays, and taking it out then leaves nothing.
    void recorderHelperUnderWine()
    {
        installBook();
        const QString recorder = installFolder + QStringLiteral(R"(\TivakRecorder.exe)");
        if (wine_->linuxPath(recorder).isEmpty())
            QSKIP("NOT RUN: the installer carries no TivakRecorder.exe (the Windows recorder is "
                  "built where FFmpeg and libebur128 for Windows are)");
        QVERIFY(QFileInfo::exists(wine_->linuxPath(startMenuFolder) + "/tîvak recorder.lnk"));
        const QString family = "Z:" + QDir::toNativeSeparators(family_.path());

        QCOMPARE(wine_->run(recorder, {"--install-set", family}), 0);
        verifyFamilySet("put in", true);
        QCOMPARE(wine_->run(installer(), {"/S"}), 0);
        verifyFamilySet("the book installed again", true);

        QCOMPARE(wine_->run(recorder, {"--remove-set"}), 0);
        for (const QString &clip : allClips()) {
            QCOMPARE(bytesOf(folder_ + '/' + clip), demo_[clip]);
            QVERIFY(!QFileInfo::exists(folder_ + '/' + clip + ".distrib"));
        }
        QVERIFY(!QFileInfo::exists(folder_ + "/tivak-recorder-set.json"));

        QCOMPARE(wine_->run(recorder, {"--install-set", family}), 0);
        QCOMPARE(wine_->run(uninstaller(), {"/S"}), 0);
        verifyFamilySet("the book uninstalled", false);
        QStringList left = QDir(folder_).entryList(QDir::Files);
        left.sort();
        QStringList expected = familyClips + QStringList{"tivak-recorder-set.json"};
        expected.sort();
        QCOMPARE(left, expected);

        // The recorder is gone with the book: the one built here takes the set out.
        const QString built =
            "Z:" + QDir::toNativeSeparators(QStringLiteral(TIVAK_WINDOWS_RECORDER));
        QCOMPARE(wine_->run(built, {"--remove-set"}), 0);
        QVERIFY2(QDir(folder_).entryList(QDir::Files).isEmpty(),
                 qPrintable(QDir(folder_).entryList(QDir::Files).join(' ')));
    }

    // The family's set in the book as the recorder puts it there: every demo clip renamed aside,
    // the family's clips under the clips' names. Installing the book again writes no demo clip
    // beside them; uninstalling it takes the demo clips away and leaves the family's.
    void familySetOutlivesTheBook()
    {
        installBook();
        for (const QString &clip : allClips())
            QVERIFY(QFile::rename(folder_ + '/' + clip, folder_ + '/' + clip + ".distrib"));
        const QByteArray family = "the family's own recording of it, an AAC clip";
        for (const QString &clip : familyClips)
            QVERIFY(write(folder_ + '/' + clip, family + clip.toUtf8()));
        QVERIFY(write(folder_ + "/tivak-recorder-set.json", "{}"));

        QCOMPARE(wine_->run(installer(), {"/S"}), 0);
        for (const QString &clip : allClips()) {
            const QString path = folder_ + '/' + clip;
            if (familyClips.contains(clip))
                QCOMPARE(bytesOf(path), family + clip.toUtf8());
            else
                QVERIFY2(!QFileInfo::exists(path), qPrintable(clip + " sounds the demo again"));
            QCOMPARE(bytesOf(path + ".distrib"), demo_[clip]);
        }

        QCOMPARE(wine_->run(uninstaller(), {"/S"}), 0);
        QVERIFY(!QFileInfo::exists(folder_ + "/Tivak.exe"));
        QVERIFY(!QFileInfo::exists(folder_ + "/tivak-demo-clips.ini"));
        QStringList left = QDir(folder_).entryList(QDir::Files);
        left.sort();
        QStringList expected = familyClips + QStringList{"tivak-recorder-set.json"};
        expected.sort();
        QCOMPARE(left, expected);
        for (const QString &clip : familyClips)
            QCOMPARE(bytesOf(folder_ + '/' + clip), family + clip.toUtf8());
    }

    // Installed again beside the family's clips, the book writes the demo clips where the names
    // are free. A demo clip changed since, in its bytes or only in its time, is someone's now:
    // the uninstaller leaves it.
    void changedDemoClipsStay()
    {
        QCOMPARE(wine_->run(installer(), {"/S"}), 0);
        for (const QString &clip : allClips())
            if (!familyClips.contains(clip))
                QCOMPARE(bytesOf(folder_ + '/' + clip), demo_[clip]);
        QVERIFY(write(folder_ + "/3.1.m4a", demo_["3.1.m4a"] + "x"));
        QFile touched(folder_ + "/3.2.m4a");
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3),
                                    QFileDevice::FileModificationTime));
        touched.close();

        QCOMPARE(wine_->run(uninstaller(), {"/S"}), 0);
        QStringList left = QDir(folder_).entryList(QDir::Files);
        left.sort();
        QStringList expected =
            familyClips + QStringList{"tivak-recorder-set.json", "3.1.m4a", "3.2.m4a"};
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(bytesOf(folder_ + "/3.2.m4a"), demo_["3.2.m4a"]);
    }

private:
    // Installs the book and takes note of its demo clips.
    void installBook()
    {
        QCOMPARE(wine_->run(installer(), {"/S"}), 0);
        folder_ = wine_->linuxPath(installFolder);
        QVERIFY2(!folder_.isEmpty(), "the install folder");
        for (const QString &clip : allClips()) {
            demo_[clip] = bytesOf(folder_ + '/' + clip);
            QVERIFY2(!demo_[clip].isEmpty(), qPrintable(clip));
        }
    }

    // Each of the family's clips is theirs, byte for byte; no other clip sounds; the demo clips
    // are set aside while the book is installed, and gone with it.
    void verifyFamilySet(const char *after, bool bookInstalled)
    {
        for (const QString &clip : allClips()) {
            const QString path = folder_ + '/' + clip;
            if (familyClips.contains(clip))
                QVERIFY2(
                    bytesOf(path) == bytesOf(family_.filePath(clip)),
                    qPrintable(QStringLiteral("%1 is not the family's once %2").arg(clip, after)));
            else
                QVERIFY2(!QFileInfo::exists(path),
                         qPrintable(QStringLiteral("%1 sounds once %2").arg(clip, after)));
            if (bookInstalled)
                QVERIFY2(bytesOf(path + ".distrib") == demo_[clip],
                         qPrintable(
                             QStringLiteral("the demo %1 is not aside once %2").arg(clip, after)));
            else
                QVERIFY2(
                    !QFileInfo::exists(path + ".distrib"),
                    qPrintable(QStringLiteral("the demo %1 is left once %2").arg(clip, after)));
        }
    }

    static QString installer() { return QStringLiteral(TIVAK_WINDOWS_INSTALLER); }
    static QString uninstaller() { return installFolder + QStringLiteral(R"(\Uninstall.exe)"); }

    std::unique_ptr<WinePrefix> wine_;
    QTemporaryDir family_;
    QString folder_;
    QMap<QString, QByteArray> demo_;
};

QTEST_GUILESS_MAIN(WineInstallerTest)
#include "wine_installer_test.moc"
