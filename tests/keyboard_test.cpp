// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "focus_ring.h"
#include "graphical_button.h"
#include "message_box_answerer.h"
#include "whole_book.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace tivak;
using test::MessageBoxAnswerer;
using test::WholeBook;

namespace {

QStringList stops()
{
    return {"WindowsMediaPlayer1 stop", "WindowsMediaPlayer2 stop", "WindowsMediaPlayer3 stop"};
}

GraphicalButton *buttonOf(const Screen *screen, const char *name)
{
    return screen->findChild<GraphicalButton *>(name);
}

// Relative luminance of a colour, and the contrast ratio of two, as WCAG defines them.
double luminance(QColor colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}
double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of a button's outer band, width pixels deep, as the screen shows them.
QList<QColor> band(const QImage &button, int width)
{
    QList<QColor> pixels;
    for (int y = 0; y < button.height(); ++y) {
        for (int x = 0; x < button.width(); ++x) {
            const bool edge = x < width || y < width || x >= button.width() - width ||
                              y >= button.height() - width;
            if (edge)
                pixels << button.pixelColor(x, y);
        }
    }
    return pixels;
}

double shareOfStrongContrast(const QList<QColor> &pixels, QColor against)
{
    const auto strong = std::count_if(pixels.begin(), pixels.end(),
                                      [&](QColor pixel) { return contrast(pixel, against) >= 3; });
    return double(strong) / double(pixels.size());
}

// Share of the pixels in the ring's own colour, give or take what smoothing its corners leaves.
double shareOfRingColour(const QList<QColor> &pixels)
{
    const QColor ring = FocusRing::colour();
    const auto near = std::count_if(pixels.begin(), pixels.end(), [&](QColor pixel) {
        return std::abs(pixel.red() - ring.red()) + std::abs(pixel.green() - ring.green()) +
                   std::abs(pixel.blue() - ring.blue()) <
               24;
    });
    return double(near) / double(pixels.size());
}

QImage shot(QWidget *widget)
{
    return widget->grab().toImage();
}

} // namespace

// The keyboard alone: Escape, the focus ring, the menu from Alt.
class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void escapeClosesAPageAsItsCloseButtonDoes_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("tabs"); // from the first button of the page's order
        QTest::newRow("page 1, on next") << 1 << 0;
        QTest::newRow("page 5, on close") << 5 << 0;
        QTest::newRow("page 8, on a speaker") << 8 << 4;
    }
    void escapeClosesAPageAsItsCloseButtonDoes()
    {
        QFETCH(int, page);
        QFETCH(int, tabs);
        const ScreenId id = catalogue::screenOf(page);
        const QString name = QString::fromLatin1(screenName(id).data());

        // What the close button does...
        WholeBook clicked;
        Screen *first = clicked.open(id);
        QTest::mouseClick(buttonOf(first, "Command6"), Qt::LeftButton);
        clicked.log.calls.clear();
        QTest::mouseClick(buttonOf(first, "Command3"), Qt::LeftButton);
        const QStringList closeButton = clicked.calls();
        QCOMPARE(closeButton, stops() + QStringList{"hide " + name});

        // ...Escape does, wherever the focus is: silence, then hide, the page kept.
        WholeBook pressed;
        Screen *screen = pressed.open(id);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QTest::mouseClick(buttonOf(screen, "Command6"), Qt::LeftButton);
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        pressed.log.calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(pressed.calls(), closeButton);
        QCOMPARE(pressed.registry.find(id), screen);
        QVERIFY(!screen->isVisible());
    }

    void escapePutsTheAboutBoxAwayAsZabtiDoes()
    {
        WholeBook book;
        Screen *about = book.open(ScreenId::frmAbout);
        QVERIFY(QTest::qWaitForWindowActive(about));
        about->move(about->pos() + QPoint(30, 20));
        const QPoint moved = about->pos();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!about->isVisible());
        QCOMPARE(book.registry.find(ScreenId::frmAbout), about); // hidden, not destroyed
        QCOMPARE(book.open(ScreenId::frmAbout), about);
        QCOMPARE(about->pos(), moved);
    }

    void theFocusedButtonWearsAThickRingFromTheStart_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<QString>("first");
        QTest::newRow("start screen, Ndûusko") << ScreenId::Form9 << "Command1";
        QTest::newRow("page 1, next") << ScreenId::Form1 << "Command1";
        QTest::newRow("page 2, close") << ScreenId::Form2 << "Command3";
        QTest::newRow("about box, Zabti") << ScreenId::frmAbout << "Command1";
    }
    void theFocusedButtonWearsAThickRingFromTheStart()
    {
        QFETCH(ScreenId, screen);
        QFETCH(QString, first);
        WholeBook book;
        Screen *window = book.open(screen);
        QVERIFY(QTest::qWaitForWindowActive(window));
        GraphicalButton *button = buttonOf(window, first.toLatin1().constData());
        // The window has just opened: no key has been pressed yet.
        QCOMPARE(QApplication::focusWidget(), button);
        const QImage focused = shot(button);

        QTest::keyClick(button, Qt::Key_Tab, Qt::ShiftModifier);
        if (QApplication::focusWidget() == button) // the only button of its window
            QApplication::focusWidget()->clearFocus();
        QVERIFY(!button->hasFocus());
        const QImage unfocused = shot(button);
        // The button's face, inside its edge and left of its glyph.
        const QColor face = unfocused.pixelColor(4, unfocused.height() / 2);

        // The ring: the whole outer band, three pixels deep, stands out from white and from the
        // button's face; without the focus, next to nothing of it does.
        const QList<QColor> ring = band(focused, FocusRing::width);
        QCOMPARE_GE(shareOfStrongContrast(ring, Qt::white), 0.9);
        QCOMPARE_GE(shareOfStrongContrast(ring, face), 0.9);
        QCOMPARE_LE(shareOfStrongContrast(band(unfocused, FocusRing::width), Qt::white), 0.3);
    }

    // The quit prompt's buttons wear the book's ring, not the style's thin outline: OK, the
    // default, from the moment the prompt opens, and Cancel once Tab takes the focus there.
    void theQuitPromptsButtonsWearTheRing()
    {
        WholeBook book;
        Screen *start = book.registry.find(ScreenId::Form9);
        QVERIFY(QTest::qWaitForWindowActive(start));
        QImage okFocused, cancelFocused, okUnfocused, cancelUnfocused;
        MessageBoxAnswerer answerer;
        answerer.answerNext(MessageBoxAnswerer::Reply::Cancel, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(QTest::qWaitForWindowActive(box));
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            QAbstractButton *cancel = box->button(QMessageBox::Cancel);
            QTRY_COMPARE(QApplication::focusWidget(), ok);
            okFocused = shot(ok);
            cancelUnfocused = shot(cancel);
            QTest::keyClick(ok, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), cancel);
            cancelFocused = shot(cancel);
            okUnfocused = shot(ok);
        });
        start->findChild<QAction *>("Ndurui")->trigger();
        QVERIFY(answerer.answered);
        QVERIFY(!book.registry.hasEnded());

        for (const QImage &focused : {okFocused, cancelFocused}) {
            const QColor face = focused.pixelColor(focused.width() / 2, FocusRing::width + 1);
            const QList<QColor> ring = band(focused, FocusRing::width);
            QCOMPARE_GE(shareOfRingColour(ring), 0.9);
            QCOMPARE_GE(shareOfStrongContrast(ring, Qt::white), 0.9);
            QCOMPARE_GE(shareOfStrongContrast(ring, face), 0.9);
        }
        for (const QImage &unfocused : {okUnfocused, cancelUnfocused})
            QCOMPARE_LE(shareOfRingColour(band(unfocused, FocusRing::width)), 0.1);
    }

    void altHighlightsTheFirstMenuItem()
    {
        WholeBook book;
        Screen *start = book.registry.find(ScreenId::Form9);
        QVERIFY(QTest::qWaitForWindowActive(start));
        auto *menuBar = start->findChild<QMenuBar *>();
        const QImage before = shot(menuBar);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        QVERIFY(menuBar->activeAction());
        QCOMPARE(menuBar->activeAction()->text(), QStringLiteral("Su"));
        const QRect su = menuBar->actionGeometry(menuBar->activeAction());
        const QImage highlighted = shot(menuBar);
        // The item stands out: most of its pixels have changed, into a colour of strong contrast.
        int changed = 0;
        for (int y = su.top(); y <= su.bottom(); ++y) {
            for (int x = su.left(); x <= su.right(); ++x) {
                const QColor now = highlighted.pixelColor(x, y);
                changed += now != before.pixelColor(x, y) && contrast(now, Qt::white) >= 3 ? 1 : 0;
            }
        }
        QCOMPARE_GE(double(changed) / (su.width() * su.height()), 0.6);

        // The arrow moves the highlight; Return chooses; the focus orders are untouched.
        QTest::keyClick(menuBar, Qt::Key_Right);
        QCOMPARE(menuBar->activeAction()->text(), QStringLiteral("Ndurui"));
        QTest::keyClick(menuBar, Qt::Key_Left);
        QTest::keyClick(menuBar, Qt::Key_Return);
        QVERIFY(book.registry.find(ScreenId::frmAbout) &&
                book.registry.find(ScreenId::frmAbout)->isVisible());
    }

    void escapeLeavesTheMenuForTheStartButton()
    {
        WholeBook book;
        Screen *start = book.registry.find(ScreenId::Form9);
        QVERIFY(QTest::qWaitForWindowActive(start));
        auto *menuBar = start->findChild<QMenuBar *>();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        QVERIFY(menuBar->hasFocus());
        QTest::keyClick(menuBar, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), buttonOf(start, "Command1"));
        QVERIFY(start->isVisible());
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
