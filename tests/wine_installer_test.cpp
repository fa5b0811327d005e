// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows installer and uninstaller beside a family's own recordings, under Wine: they take
// away only the demo clips they wrote and that are still unchanged, in place or set aside by the
// recorder as "<clip>.distrib", and never anything of the family's.
#include "catalogue.h"
#include "wine_prefix.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <memory>

using namespace tivak;
using namespace tivak::test;

namespace {

const QString installFolder = QStringLiteral(R"(C:\Program files\Tivak)");
const QStringList familyClips{"2020.mp4", "1.1.M4a", "2.3.m4a", "4.5.m4a", "8.3.m4a"};

QStringList allClips()
{
    QStringList clips;
    for (int index = 0; index < catalogue::clipCount; ++index) {
        const std::string_view clip = catalogue::clipAt(index);
        clips << QString::fromUtf8(clip.data(), qsizetype(clip.size()));
    }
    return clips;
}

QByteArray bytesOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool write(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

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
        QCOMPARE(wine_->run(installer(), {"/S"}), 0);
        folder_ = wine_->linuxPath(installFolder);
        QVERIFY2(!folder_.isEmpty(), "the install folder");
        for (const QString &clip : allClips()) {
            demo_[clip] = bytesOf(folder_ + '/' + clip);
            QVERIFY2(!demo_[clip].isEmpty(), qPrintable(clip));
        }
    }

    // The family's set in the book as the recorder puts it there: every demo clip renamed aside,
    // the family's clips under the clips' names. Installing the book again writes no demo clip
    // beside them; uninstalling it takes the demo clips away and leaves the family's.
    void familySetOutlivesTheBook()
    {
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
    static QString installer() { return QStringLiteral(TIVAK_WINDOWS_INSTALLER); }
    static QString uninstaller() { return installFolder + QStringLiteral(R"(\Uninstall.exe)"); }

    std::unique_ptr<WinePrefix> wine_;
    QString folder_;
    QMap<QString, QByteArray> demo_;
};

QTEST_GUILESS_MAIN(WineInstallerTest)
#include "wine_installer_test.moc"
