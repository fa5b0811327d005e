// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_system_choice.h"

#include <QTest>
#include <vector>

using namespace tivak;

// Which window system the program asks Qt for, by the session it starts in.
class WindowSystemChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=VALUE, on top of a clean one
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM afterwards, "" when unset

        const QString x11First = QStringLiteral("xcb;wayland");
        QTest::newRow("X11 session")
            << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QStringList() << QString();
        QTest::newRow("Wayland session with XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "XDG_SESSION_TYPE=wayland"}
            << QStringList() << x11First;
        QTest::newRow("Wayland display with XWayland, no session type")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << QStringList() << x11First;
        QTest::newRow("Wayland session type with XWayland, no display name")
            << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0"} << QStringList() << x11First;
        QTest::newRow("Wayland session without XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << QStringList()
            << QString();
        QTest::newRow("Wayland session with an empty DISPLAY")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="} << QStringList() << QString();
        QTest::newRow("platform chosen by the environment")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}
            << QStringList() << QStringLiteral("wayland");
        QTest::newRow("platform chosen on the command line")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << QStringList{"-platform", "wayland"} << QString();
        QTest::newRow("platform chosen on the command line, GNU style")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << QStringList{"--platform", "wayland"} << QString();
    }
    void choice()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        for (const char *name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
            qunsetenv(name);
        for (const QString &variable : environment)
            qputenv(qPrintable(variable.section('=', 0, 0)), variable.section('=', 1).toUtf8());

        std::vector<QByteArray> storage{"tivak"};
        for (const QString &argument : arguments)
            storage.push_back(argument.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &argument : storage)
            argv.push_back(argument.data());
        chooseWindowSystem(int(argv.size()), argv.data());

        QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), platform);
    }
};

QTEST_GUILESS_MAIN(WindowSystemChoiceTest)
#include "window_system_choice_test.moc"
