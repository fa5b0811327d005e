// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphical_button.h"
#include "image_control.h"
#include "message_box_answerer.h"
#include "recording_player.h"
#include "screen_registry.h"
#include "start_screen.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace tivak;
using test::MessageBoxAnswerer;
using test::PlayerLog;
using Reply = MessageBoxAnswerer::Reply;

namespace {

// A stand-in for the screens the start screen opens.
class BlankScreen : public Screen
{
public:
    BlankScreen(ScreenRegistry &registry, ScreenId id) : Screen(registry, id, style()) {}

private:
    static WindowStyle style()
    {
        WindowStyle s;
        s.border = BorderStyle::FixedSingle;
        s.clientWidth = 3000;
        s.clientHeight = 3000;
        return s;
    }
};

// The program as its entry puts it together, with recording players behind the start screen.
struct Program
{
    PlayerLog log;
    ScreenRegistry registry;

    Program()
    {
        registry.define(ScreenId::Form9, [this](ScreenRegistry &r) {
            return std::make_unique<StartScreen>(r, test::recordingPlayers(log));
        });
        for (ScreenId id : {ScreenId::Form1, ScreenId::frmAbout})
            registry.define(
                id, [id](ScreenRegistry &r) { return std::make_unique<BlankScreen>(r, id); });
        registry.Show(ScreenId::Form9);
    }

    Screen *start() const { return registry.find(ScreenId::Form9); }
    GraphicalButton *startButton() const
    {
        return start()->findChild<GraphicalButton *>("Command1");
    }
    QAction *menuItem(const char *name) const { return start()->findChild<QAction *>(name); }
    QStringList calls() const
    {
        QStringList all;
        for (const auto &call : log.calls)
            all << QString::fromStdString(call);
        return all;
    }
};

const QStringList introRequests{
    R"(WindowsMediaPlayer1 URL C:\Program files\Tivak\2020.mp4)",
    R"(WindowsMediaPlayer2 URL C:\Program files (x86)\Tivak\2020.mp4)",
    R"(WindowsMediaPlayer3 URL D:\Tivak\2020.mp4)",
};

} // namespace

class StartScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void opensMaximisedWithItsWindowAttributes()
    {
        Program program;
        Screen *start = program.start();
        QVERIFY(start->isVisible());
        QVERIFY(start->isMaximized());
        QCOMPARE(start->windowTitle(), QStringLiteral("tîvak"));
        QVERIFY(!start->windowIcon().isNull());
        QCOMPARE(start->palette().color(QPalette::Window), QColor(Qt::white));
        const Qt::WindowFlags flags = start->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::Tool & ~Qt::Window)); // in the taskbar

        // Restored, the client area is 14490 x 8715 twips, centred on the screen.
        start->showNormal();
        QCOMPARE(start->client()->size(), QSize(966, 581));
        const QRect available = start->screen()->availableGeometry();
        QVERIFY(qAbs(start->geometry().center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(start->geometry().center().y() - available.center().y()) <= 1);
    }

    void controlsSitWhereTheyBelong()
    {
        Program program;
        auto *picture = program.start()->findChild<ImageControl *>("Image1");
        QVERIFY(picture);
        QCOMPARE(picture->role(), PictureRole::StartPicture);
        QCOMPARE(picture->geometry(), QRect(312, 120, 874, 559));
        GraphicalButton *button = program.startButton();
        QCOMPARE(button->geometry(), QRect(192, 344, 97, 78));
        QCOMPARE(button->text(), QStringLiteral("Ndûusko"));
        QCOMPARE(button->glyph(), PictureRole::StartGlyph);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(button->font().bold());
        QCOMPARE(button->font().pointSizeF(), 14.25);
        QVERIFY(QTest::qWaitForWindowActive(program.start()));
        QCOMPARE(QApplication::focusWidget(), button);
    }

    void menuBarHoldsSuThenNdurui()
    {
        Program program;
        auto *menuBar = program.start()->findChild<QMenuBar *>();
        QVERIFY(menuBar);
        QStringList captions, names;
        for (QAction *item : menuBar->actions()) {
            captions << item->text();
            names << item->objectName();
            QVERIFY(!item->menu()); // no submenus
        }
        QCOMPARE(captions, QStringList({"Su", "Ndurui"}));
        QCOMPARE(names, QStringList({"su", "Ndurui"}));
    }

    void loadPlaysTheIntroOnceWithTheIntroProfile()
    {
        Program program;
        QCOMPARE(program.calls(), introRequests);
        QCOMPARE(int(program.log.profiles.size()), 3);
        for (const PlayerProfile &profile : program.log.profiles)
            QVERIFY(profile == IntroProfile);
    }

    void startButtonShowsPageOneAndNothingElse()
    {
        Program program;
        QTest::mouseClick(program.startButton(), Qt::LeftButton);
        Screen *page = program.registry.find(ScreenId::Form1);
        QVERIFY(page && page->isVisible());
        QVERIFY(program.start()->isVisible());
        QCOMPARE(program.calls(), introRequests); // the intro goes on, nothing stopped

        QTest::mouseClick(program.startButton(), Qt::LeftButton);
        QCOMPARE(program.registry.find(ScreenId::Form1), page);
    }

    void suShowsTheAboutBox()
    {
        Program program;
        program.menuItem("su")->trigger();
        Screen *about = program.registry.find(ScreenId::frmAbout);
        QVERIFY(about && about->isVisible());
        // Owned by the start screen, so that it stays in front of it.
        QCOMPARE(about->windowHandle()->transientParent(), program.start()->windowHandle());
        program.menuItem("su")->trigger();
        QCOMPARE(program.registry.find(ScreenId::frmAbout), about);
    }

    void nduruiAsksAndEndsOnlyOnOk_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("ends");
        QTest::newRow("OK") << Reply::Ok << true;
        QTest::newRow("Cancel") << Reply::Cancel << false;
        QTest::newRow("Esc") << Reply::Escape << false;
        QTest::newRow("close box") << Reply::CloseBox << false;
    }
    void nduruiAsksAndEndsOnlyOnOk()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, ends);
        Program program;
        QTest::mouseClick(program.startButton(), Qt::LeftButton);
        MessageBoxAnswerer answerer;
        answerer.answerNext(reply);
        program.menuItem("Ndurui")->trigger();
        QVERIFY(answerer.shown && answerer.answered);
        QCOMPARE(answerer.shown->text, QStringLiteral("NDURUI"));
        QCOMPARE(answerer.shown->title, QStringLiteral("Tivak"));
        QCOMPARE(program.registry.hasEnded(), ends);
        if (ends) {
            QVERIFY(!program.registry.find(ScreenId::Form1));
            QTRY_COMPARE(program.log.playersAlive, 0);
        } else {
            QVERIFY(program.start()->isVisible());
            QVERIFY(program.registry.find(ScreenId::Form1)->isVisible());
            QCOMPARE(program.calls(), introRequests);
            QCOMPARE(program.log.playersAlive, 3);
        }
    }

    // Something closes the start screen while "NDURUI" waits for its answer, and the events that
    // follow run in the box's event loop: the program ends once, the box goes with its screen, and
    // the screen is destroyed only after the quit command is over.
    void closingTheStartScreenWhileNduruiAsksEndsOnce()
    {
        Program program;
        QTest::mouseClick(program.startButton(), Qt::LeftButton);
        QPointer<Screen> start = program.start();
        QPointer<Screen> page = program.registry.find(ScreenId::Form1);
        QSignalSpy ended(&program.registry, &ScreenRegistry::programEnded);
        MessageBoxAnswerer answerer;
        answerer.answerNext(Reply::Ok, [&] {
            QVERIFY(start->close());
            QCoreApplication::processEvents();
        });

        program.menuItem("Ndurui")->trigger();
        QVERIFY(answerer.shown && !answerer.answered);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!program.registry.find(ScreenId::Form9));
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(start.isNull() && page.isNull());
        QCOMPARE(program.log.playersAlive, 0);
        QCOMPARE(program.calls(), introRequests); // ended, not stopped step by step
    }

    void closingTheStartScreenEndsEverything()
    {
        Program program;
        QTest::mouseClick(program.startButton(), Qt::LeftButton);
        program.menuItem("su")->trigger();
        QPointer<Screen> page = program.registry.find(ScreenId::Form1);

        QVERIFY(program.start()->close());
        QVERIFY(program.registry.hasEnded());
        QVERIFY(!program.registry.find(ScreenId::Form9));
        QVERIFY(!program.registry.find(ScreenId::frmAbout));
        QTRY_VERIFY(page.isNull());
        QCOMPARE(program.log.playersAlive, 0);
        QCOMPARE(program.calls(), introRequests); // ended, not stopped step by step
    }
};

QTEST_MAIN(StartScreenTest)
#include "start_screen_test.moc"
