// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QProcess>
#include <QTest>

// How the program starts where it cannot open its windows: it says Qt's own reason in one line
// and fails, without an abort or a core dump.
class ProgramStartTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutAWindowSystemItSaysWhyInOneLineAndFails_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=VALUE, on top of a clean one
        QTest::addColumn<QString>("reason");          // how the line goes on after "tivak: ...: "
        QTest::newRow("no display at all")
            << QStringList() << QStringLiteral("could not connect to display");
        QTest::newRow("a display no one serves")
            << QStringList{"DISPLAY=:987"} << QStringLiteral("could not connect to display :987");
        QTest::newRow("a platform that does not exist")
            << QStringList{"QT_QPA_PLATFORM=nonexistent"}
            << QStringLiteral("Could not find the Qt platform plugin \"nonexistent\"");
        QTest::newRow("Wayland, chosen, not reachable")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=tivak-nobody"}
            << QStringLiteral("");
        // A Wayland session that offers X11 too, neither of them reachable.
        QTest::newRow("Wayland session with X11, by its display")
            << QStringList{"DISPLAY=:987", "WAYLAND_DISPLAY=tivak-nobody"}
            << QStringLiteral("could not connect to display :987; ");
        QTest::newRow("Wayland session with X11, by its session type")
            << QStringList{"DISPLAY=:987", "XDG_SESSION_TYPE=wayland"}
            << QStringLiteral("could not connect to display :987; ");
    }
    void withoutAWindowSystemItSaysWhyInOneLineAndFails()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, reason);
        const QString said = start(environment);
        QVERIFY2(said.startsWith("tivak: cannot open the book's windows: " + reason),
                 qPrintable(said));
        if (environment.contains("QT_QPA_PLATFORM=wayland"))
            QVERIFY2(said.contains("wayland", Qt::CaseInsensitive), qPrintable(said));
    }

    // A platform the user chose is the only one tried, even on a session that offers X11.
    void aChosenPlatformIsKept()
    {
        const QString said =
            start({"DISPLAY=:987", "WAYLAND_DISPLAY=tivak-nobody", "QT_QPA_PLATFORM=wayland"});
        QVERIFY2(said.contains("wayland", Qt::CaseInsensitive) && !said.contains(":987"),
                 qPrintable(said));
    }

private:
    // Starts the program with no window system but the given variables; it has to fail at once
    // with one line on its error output and nothing on its standard output. Returns that line.
    static QString start(const QStringList &variables)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(name);
        for (const QString &variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));

        QProcess book;
        book.setProcessEnvironment(environment);
        book.start(QStringLiteral(TIVAK_EXECUTABLE), {});
        if (!book.waitForFinished(10000))
            return QStringLiteral("(still running)");
        const QStringList said =
            QString::fromUtf8(book.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        if (book.exitStatus() != QProcess::NormalExit || book.exitCode() == 0 || said.size() != 1 ||
            !book.readAllStandardOutput().isEmpty())
            return QStringLiteral("(exit status %1, code %2) ")
                       .arg(book.exitStatus())
                       .arg(book.exitCode()) +
                   said.join(" | ");
        return said.front();
    }
};

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"
