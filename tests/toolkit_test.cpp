// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphical_button.h"
#include "image_control.h"
#include "message_box.h"
#include "message_box_answerer.h"
#include "screen.h"
#include "screen_registry.h"
#include "twips.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using namespace tivak;
using test::MessageBoxAnswerer;
using Reply = MessageBoxAnswerer::Reply;

namespace {

// A plain screen that writes down its Load and Unload steps.
class DiaryScreen : public Screen
{
public:
    DiaryScreen(ScreenRegistry &registry, ScreenId id, QStringList &diary)
        : Screen(registry, id, style()), diary_(diary)
    {
        addImage("Image1", PictureRole::PagePicture3, {960, 240, 12810, 8415}, false);
        ok = addButton("Command1", PictureRole::NextGlyph, {13560, 8400, 735, 495});
        other = addButton("Command2", PictureRole::PreviousGlyph, {120, 8400, 735, 495});
        addImage("Image2", PictureRole::FarmyardPicture, {0, 0, 3000, 3000}, true);
        setFocusOrder({other, ok});
        diary_ << QStringLiteral("create %1").arg(objectName());
    }
    ~DiaryScreen() override { diary_ << QStringLiteral("destroy %1").arg(objectName()); }

    void Load() override { diary_ << QStringLiteral("Load %1").arg(objectName()); }
    void Unload() override { diary_ << QStringLiteral("Unload %1").arg(objectName()); }

    GraphicalButton *ok = nullptr;
    GraphicalButton *other = nullptr;

private:
    static WindowStyle style()
    {
        WindowStyle s;
        s.caption = "test";
        s.border = BorderStyle::FixedSingle;
        s.clientWidth = 14415;
        s.clientHeight = 9060;
        return s;
    }
    QStringList &diary_;
};

// Every screen but the start screen as a DiaryScreen, all writing in one diary.
struct DiaryBook
{
    QStringList diary;
    ScreenRegistry registry; // destroyed first: its screens write their end in the diary

    DiaryBook()
    {
        for (ScreenId id : allScreens) {
            if (id == ScreenId::Form9)
                continue;
            registry.define(id, [id, this](ScreenRegistry &r) {
                return std::make_unique<DiaryScreen>(r, id, diary);
            });
        }
    }

    DiaryScreen *show(ScreenId id)
    {
        registry.Show(id);
        return static_cast<DiaryScreen *>(registry.find(id));
    }
};

// What the platform shows of a window: the image it was painted into, as the screen grabs it.
QImage onScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

class ToolkitTest : public QObject
{
    Q_OBJECT

private slots:
    // Rounding to the nearest pixel, halves away from zero, keeps every edge within half a pixel
    // of where the twips put it, at any scale.
    void twipsBecomePixelsAtEveryScale_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("96 dpi, a page's width") << 96.0 << 14415 << 961;
        QTest::newRow("96 dpi, under half a pixel") << 96.0 << 7 << 0;
        QTest::newRow("96 dpi, over half a pixel") << 96.0 << 8 << 1;
        QTest::newRow("96 dpi, negative, over half") << 96.0 << -8 << -1;
        QTest::newRow("96 dpi, negative left") << 96.0 << -360 << -24;
        QTest::newRow("125 %, a quarter") << 120.0 << 14415 << 1201;
        QTest::newRow("125 %, a half") << 120.0 << 13110 << 1093;
        QTest::newRow("150 %, a half") << 144.0 << 735 << 74;
        QTest::newRow("150 %, negative, a half") << 144.0 << -1455 << -146;
        QTest::newRow("175 %, three quarters") << 168.0 << 495 << 58;
        QTest::newRow("175 %, negative, three quarters") << 168.0 << -135 << -16;
        QTest::newRow("200 %") << 192.0 << 735 << 98;
    }
    void twipsBecomePixelsAtEveryScale()
    {
        QFETCH(double, dpi);
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(twips::toPixels(twips, dpi), pixels);
    }

    void scaledLayoutStaysWhole()
    {
        // At 200 % every rect is exactly twice its 96 dpi size, so nothing drifts apart.
        const Rect r{5280, 1800, 735, 615};
        const QRect at96 = twips::toPixels(r, 96.0);
        QCOMPARE(at96, QRect(352, 120, 49, 41));
        const QRect at192 = twips::toPixels(r, 192.0);
        QCOMPARE(at192, QRect(704, 240, 98, 82));
        QCOMPARE(twips::naturalSize({874, 559}, 96.0), QSize(874, 559));
        QCOMPARE(twips::naturalSize({874, 559}, 120.0), QSize(1093, 699));
    }

    void registryMakesOneInstanceOnFirstShow()
    {
        DiaryBook book;
        QVERIFY(!book.registry.find(ScreenId::Form2));

        Screen *first = book.show(ScreenId::Form2);
        QVERIFY(first && first->isVisible());
        QCOMPARE(book.diary, QStringList({"create Form2", "Load Form2"}));

        QCOMPARE(book.show(ScreenId::Form2), first); // already visible: only brought to the front
        QCOMPARE(book.diary.size(), 2);

        book.registry.Show(ScreenId::Form9); // no maker defined: nothing happens
        QVERIFY(!book.registry.find(ScreenId::Form9));
    }

    // Hidden, a screen keeps itself but gives back its native window and the image it was
    // painted into; shown again it is where it was, as it was, with the same button focused.
    void hideKeepsTheScreenAndItsPlace()
    {
        DiaryBook book;
        Screen *screen = book.show(ScreenId::Form3);
        screen->move(screen->pos() + QPoint(37, 23));
        const QPoint moved = screen->pos();
        const QRect client = screen->geometry();
        auto *button = screen->findChild<GraphicalButton *>("Command1");
        button->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        const QImage shown = onScreen(screen);
        QVERIFY(!shown.isNull());
        const WId native = screen->winId();

        book.registry.Hide(ScreenId::Form3);
        QVERIFY(!screen->isVisible());
        QTRY_VERIFY(!screen->testAttribute(Qt::WA_WState_Created));
        QVERIFY(!screen->windowHandle());
        QCOMPARE(screen->internalWinId(), WId(0));
        QVERIFY(!screen->backingStore());
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(native).isNull());
        for (auto *picture : screen->findChildren<ImageControl *>())
            QVERIFY2(picture->pixmap().isNull(), qPrintable(picture->objectName()));

        QCOMPARE(book.show(ScreenId::Form3), screen);
        QVERIFY(screen->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(screen->pos(), moved);
        QCOMPARE(screen->windowHandle()->geometry(), client);
        QCOMPARE(screen->windowHandle()->title(), QStringLiteral("test"));
        QVERIFY(!screen->windowHandle()->icon().isNull());
        QCOMPARE(screen->windowHandle()->flags(), screen->windowFlags());
        QCOMPARE(QApplication::focusWidget(), button);
        QTRY_COMPARE(onScreen(screen), shown);
        QCOMPARE(book.diary, QStringList({"create Form3", "Load Form3"}));
    }

    // Minimised, a screen lets its pictures go like a hidden one; restored, it shows them again.
    void aRestoredScreenShowsItsPicturesAgain()
    {
        DiaryBook book;
        Screen *screen = book.show(ScreenId::Form4);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        const QImage shown = onScreen(screen);
        const QList<ImageControl *> pictures = screen->findChildren<ImageControl *>();
        QCOMPARE(pictures.size(), 2);

        screen->showMinimized();
        for (auto *picture : pictures)
            QTRY_VERIFY2(picture->pixmap().isNull(), qPrintable(picture->objectName()));
        screen->showNormal();
        for (auto *picture : pictures)
            QTRY_VERIFY2(!picture->pixmap().isNull(), qPrintable(picture->objectName()));
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QTRY_COMPARE(onScreen(screen), shown);
    }

    // A screen hidden from inside its own button's click keeps its window until the click is
    // over; hidden and shown again before then, it keeps it for good.
    void aScreenHiddenByItsOwnButtonReleasesItsWindowAfterTheClick()
    {
        DiaryBook book;
        DiaryScreen *screen = book.show(ScreenId::Form5);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        bool createdInHandler = false;
        connect(screen->ok, &GraphicalButton::clicked, screen, [&] {
            book.registry.Hide(ScreenId::Form5);
            createdInHandler = screen->testAttribute(Qt::WA_WState_Created);
        });
        QTest::mouseClick(screen->ok, Qt::LeftButton);
        QVERIFY(createdInHandler);
        QTRY_VERIFY(!screen->testAttribute(Qt::WA_WState_Created));

        book.registry.Show(ScreenId::Form5);
        book.registry.Hide(ScreenId::Form5);
        book.registry.Show(ScreenId::Form5);
        QCoreApplication::processEvents();
        QVERIFY(screen->isVisible());
        QVERIFY(screen->testAttribute(Qt::WA_WState_Created));
        QVERIFY(QTest::qWaitForWindowExposed(screen));
    }

    // An owned screen's window is transient for its owner's, and so is each new native window it
    // is given when it comes back. The owner stays in use and, hidden, keeps its native window for
    // as long as the screen it owns is shown.
    void anOwnedScreenStaysWithItsOwner()
    {
        DiaryBook book;
        DiaryScreen *owner = book.show(ScreenId::Form1);
        book.registry.Show(ScreenId::frmAbout, *owner);
        Screen *owned = book.registry.find(ScreenId::frmAbout);
        QVERIFY(QTest::qWaitForWindowExposed(owned));
        QVERIFY(owner->windowHandle());
        QCOMPARE(owned->windowHandle()->transientParent(), owner->windowHandle());
        QCOMPARE(owned->windowModality(), Qt::NonModal);
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner));
        QSignalSpy clicked(owner->ok, &GraphicalButton::clicked);
        QTest::mouseClick(owner->ok, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(owned->isVisible());

        book.registry.Hide(ScreenId::Form1);
        QTest::qWait(100); // for the hidden windows to be released
        QVERIFY(owner->testAttribute(Qt::WA_WState_Created));
        book.registry.Hide(ScreenId::frmAbout);
        QTRY_VERIFY(!owned->testAttribute(Qt::WA_WState_Created));
        QTRY_VERIFY(!owner->testAttribute(Qt::WA_WState_Created));

        book.registry.Show(ScreenId::Form1);
        book.registry.Show(ScreenId::frmAbout);
        QVERIFY(QTest::qWaitForWindowExposed(owned));
        QVERIFY(owned->windowHandle()->transientParent());
        QCOMPARE(owned->windowHandle()->transientParent(), owner->windowHandle());
        // A screen shown without an owner has none.
        QVERIFY(!book.show(ScreenId::Form2)->windowHandle()->transientParent());
    }

    void closeBoxUnloadsDestroysAndAFreshOneComesCentred()
    {
        DiaryBook book;
        QPointer<Screen> first = book.show(ScreenId::Form4);
        const QPoint centred = first->pos();
        first->move(centred + QPoint(50, 50));

        QVERIFY(first->close());
        QVERIFY(!book.registry.find(ScreenId::Form4));
        QVERIFY(!first.isNull()); // destroyed once the close event is over, not inside it
        QTRY_VERIFY(first.isNull());
        QCOMPARE(book.diary,
                 QStringList({"create Form4", "Load Form4", "Unload Form4", "destroy Form4"}));

        Screen *second = book.show(ScreenId::Form4);
        QVERIFY(second && second->isVisible());
        QCOMPARE(second->pos(), centred);
        QCOMPARE(book.diary.last(), QStringLiteral("Load Form4"));
    }

    // A handler may close its own screen or end the program, at once or while it waits in a
    // message box (with events going on in the box's event loop), and go on: the screen is
    // destroyed only once the handler is over, and its box goes with it, answered Cancel. The
    // handler need not keep its screen itself: asking keeps it.
    void aScreenOutlivesTheHandlerThatClosesIt_data()
    {
        QTest::addColumn<bool>("ending");
        QTest::addColumn<bool>("asking");
        QTest::newRow("closed") << false << false;
        QTest::newRow("program ended") << true << false;
        QTest::newRow("closed while asking") << false << true;
        QTest::newRow("program ended while asking") << true << true;
    }
    void aScreenOutlivesTheHandlerThatClosesIt()
    {
        QFETCH(bool, ending);
        QFETCH(bool, asking);
        DiaryBook book;
        QPointer<DiaryScreen> screen = book.show(ScreenId::Form8);
        const auto closeIt = [&] {
            if (ending)
                book.registry.End();
            else
                screen->close();
        };
        MessageBoxAnswerer answerer;
        std::optional<MessageBoxAnswer> answer;
        bool aliveAtTheEnd = false;
        connect(screen->ok, &GraphicalButton::clicked, screen, [&] {
            if (asking) {
                answerer.answerNext(Reply::Ok, [&] {
                    closeIt();
                    QCoreApplication::processEvents();
                });
                answer = askOkCancel(*screen, "NDURUI", "quit the book?");
            } else {
                closeIt();
            }
            aliveAtTheEnd = !screen.isNull() && !screen->isVisible();
        });

        QTest::mouseClick(screen->ok, Qt::LeftButton);
        QVERIFY(aliveAtTheEnd);
        if (asking) {
            QVERIFY(answerer.shown && !answerer.answered);
            QCOMPARE(answer, MessageBoxAnswer::Cancel);
        }
        QVERIFY(!book.registry.find(ScreenId::Form8));
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(book.diary.last(), QStringLiteral("destroy Form8"));
    }

    void endDestroysEverythingWithoutUnload()
    {
        DiaryBook book;
        QSignalSpy ended(&book.registry, &ScreenRegistry::programEnded);
        book.show(ScreenId::Form1);
        book.show(ScreenId::Form2);
        book.registry.Hide(ScreenId::Form2);
        book.diary.clear();

        book.registry.End();
        QCOMPARE(ended.count(), 1);
        QVERIFY(book.registry.hasEnded());
        QVERIFY(!book.registry.find(ScreenId::Form1) && !book.registry.find(ScreenId::Form2));
        QTRY_COMPARE(book.diary.size(), 2);
        QVERIFY(book.diary.contains("destroy Form1") && book.diary.contains("destroy Form2"));

        book.registry.Show(ScreenId::Form1); // nothing runs after End
        QVERIFY(!book.registry.find(ScreenId::Form1));
        QCOMPARE(book.diary.size(), 2);
    }

    void windowAttributesFollowTheStyle()
    {
        DiaryBook book;
        Screen *screen = book.show(ScreenId::Form5);
        QCOMPARE(screen->windowTitle(), QStringLiteral("test"));
        QVERIFY(!screen->windowIcon().isNull());
        QCOMPARE(screen->client()->size(), QSize(961, 604));
        QCOMPARE(screen->minimumSize(), screen->maximumSize()); // fixed border
        const Qt::WindowFlags flags = screen->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint) && !(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(screen->palette().color(QPalette::Window), QColor(Qt::white));
        const QRect available = screen->screen()->availableGeometry();
        QVERIFY(qAbs(screen->geometry().center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(screen->geometry().center().y() - available.center().y()) <= 1);
    }

    void picturesAndButtonsSitInTheirRects()
    {
        DiaryBook book;
        DiaryScreen *screen = book.show(ScreenId::Form6);
        auto *natural = screen->findChild<ImageControl *>("Image1");
        auto *stretched = screen->findChild<ImageControl *>("Image2");
        QCOMPARE(natural->geometry(), QRect(64, 16, 854, 561));
        QCOMPARE(stretched->geometry(), QRect(0, 0, 200, 200));
        QVERIFY(!natural->pixmap().isNull());
        QCOMPARE(natural->focusPolicy(), Qt::NoFocus);
        QCOMPARE(screen->ok->geometry(), QRect(904, 560, 49, 33));
        QCOMPARE(screen->ok->iconSize(), QSize(32, 32));

        // Buttons stand above every picture, even one added after them.
        const QObjectList stack = screen->client()->children();
        QVERIFY(stack.indexOf(stretched) < stack.indexOf(screen->ok));
        QVERIFY(stack.indexOf(natural) < stack.indexOf(screen->other));
        QCOMPARE(screen->client()->childAt(screen->ok->geometry().center()), screen->ok);
    }

    void buttonsTakeFocusInOrderAndAnswerTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void buttonsTakeFocusInOrderAndAnswerTheKeyboard()
    {
        QFETCH(int, key);
        DiaryBook book;
        DiaryScreen *screen = book.show(ScreenId::Form7);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(QApplication::focusWidget(), screen->other);
        QTest::keyClick(screen->other, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), screen->ok);
        QTest::keyClick(screen->ok, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), screen->other);

        QSignalSpy clicked(screen->other, &GraphicalButton::clicked);
        QTest::keyClick(screen->other, Qt::Key(key));
        QTRY_COMPARE(clicked.count(), 1);
    }

    void messageBoxAnswersOneForOkTwoOtherwise_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << Reply::Ok << 1;
        QTest::newRow("Cancel") << Reply::Cancel << 2;
        QTest::newRow("Esc") << Reply::Escape << 2;
        QTest::newRow("close box") << Reply::CloseBox << 2;
    }
    void messageBoxAnswersOneForOkTwoOtherwise()
    {
        QFETCH(Reply, reply);
        QFETCH(int, answer);
        DiaryBook book;
        DiaryScreen *screen = book.show(ScreenId::Form2);
        MessageBoxAnswerer answerer;
        answerer.answerNext(reply);
        QCOMPARE(int(askOkCancel(*screen, "NDURUI", "quit the book?")), answer);
        QVERIFY(answerer.shown && answerer.answered);
        QCOMPARE(answerer.shown->title, QStringLiteral("Tivak"));
        QCOMPARE(answerer.shown->text, QStringLiteral("NDURUI"));
        QCOMPARE(answerer.shown->icon, QMessageBox::NoIcon);
        QCOMPARE(answerer.shown->buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(answerer.shown->defaultButton, QMessageBox::Ok);
    }
};

QTEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
