// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop_session.h"
#include "graphical_button.h"
#include "image_control.h"
#include "page_window.h"
#include "time_bounds.h"
#include "whole_book.h"
#include "window_placement.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>

using namespace tivak;
using namespace tivak::test;

Q_DECLARE_METATYPE(QMargins)

namespace {

constexpr int twipsPerPixel = 15;

// The screen's work area, and a window's frame and client area, as the window manager has them,
// in device pixels: read with the X tools, not taken from the program.
struct Framed
{
    QRect frame;
    QRect client;
};

QList<int> numbers(const QString &text)
{
    QList<int> all;
    const QRegularExpression number(R"(-?\d+)");
    for (auto match = number.globalMatch(text.section('=', 1)); match.hasNext();)
        all << match.next().captured().toInt();
    return all;
}

QRect workAreaOf(const DesktopSession &desktop)
{
    const QList<int> area = numbers(desktop.run("xprop", {"-root", "_NET_WORKAREA"}));
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

std::optional<Framed> framedNow(const DesktopSession &desktop, const QString &role)
{
    const auto window = desktop.visibleWindow(role);
    if (!window)
        return std::nullopt;
    const QList<int> extents =
        numbers(desktop.run("xprop", {"-id", window->id, "_NET_FRAME_EXTENTS"}));
    if (extents.size() != 4)
        return std::nullopt;
    const QMargins margins(extents[0], extents[2], extents[1], extents[3]);
    return Framed{window->client.marginsAdded(margins), window->client};
}

// The window once the window manager has framed it and it has come to rest where the book puts
// it: the same frame read twice, a moment apart.
std::optional<Framed> framedWindow(const DesktopSession &desktop, const QString &role)
{
    if (!desktop.waitForWindow(role))
        return std::nullopt;
    std::optional<Framed> last;
    QDeadlineTimer deadline(shownWithinMs);
    while (!deadline.hasExpired()) {
        QThread::msleep(300);
        const auto now = framedNow(desktop, role);
        if (now && last && now->frame == last->frame && now->client == last->client)
            return now;
        last = now;
    }
    return last;
}

// A rect of a window laid out at the given device pixels per twip, on screen.
QRect onScreen(const Rect &rect, const QRect &client, double pixelsPerTwip)
{
    return QRect(client.left() + qRound(rect.left * pixelsPerTwip),
                 client.top() + qRound(rect.top * pixelsPerTwip),
                 qRound(rect.width * pixelsPerTwip), qRound(rect.height * pixelsPerTwip));
}

// Whether inner lies inside outer, give or take a pixel of rounding.
bool inside(const QRect &inner, const QRect &outer)
{
    return outer.adjusted(-1, -1, 1, 1).contains(inner);
}

QString text(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// A panel along the bottom of the screen, as desktops have, that takes part of the screen from
// the work area. A plain window with a strut: openbox leaves the strut's room out.
class Panel
{
public:
    Panel(const DesktopSession &desktop, int height) : desktop_(desktop)
    {
        // On a busy machine the panel may take seconds to map: the strut is set only once the
        // window exists.
        QDeadlineTimer deadline(20000);
        const QRect screen = workAreaOf(desktop);
        program_.setProcessEnvironment(desktop.environment());
        program_.start("xmessage",
                       {"-name", "tivak-test-panel", "-geometry", "200x20+0+0", "panel"});
        program_.waitForStarted();
        QString id;
        while (id.isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(50);
            id = desktop.run("xdotool", {"search", "--name", "^tivak-test-panel$"})
                     .section('\n', 0, 0);
        }
        desktop.run("xprop", {"-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                              "_NET_WM_STRUT_PARTIAL",
                              QStringLiteral("0, 0, 0, %1, 0, 0, 0, 0, 0, 0, 0, %2")
                                  .arg(height)
                                  .arg(screen.width() - 1)});
        while (workAreaOf(desktop).height() == screen.height() && !deadline.hasExpired())
            QThread::msleep(50);
    }
    ~Panel()
    {
        program_.kill();
        program_.waitForFinished(2000);
    }

private:
    const DesktopSession &desktop_;
    QProcess program_;
};

// Checks that a frame, to the last pixel, and the given buttons of its window (twips, laid out
// at the scale the window's client width tells) lie inside the work area.
void checkInside(const QString &what, const Framed &window, const QRect &workArea,
                 double pixelsPerTwip, const QList<Rect> &buttons, int buttonsTop = 0)
{
    QVERIFY2(workArea.contains(window.frame),
             qPrintable(what + ": frame " + text(window.frame) + ", work area " + text(workArea)));
    QRect client = window.client;
    client.setTop(client.top() + buttonsTop);
    for (const Rect &button : buttons) {
        const QRect shown = onScreen(button, client, pixelsPerTwip);
        QVERIFY2(inside(shown, workArea) && inside(shown, window.client),
                 qPrintable(what + ": button " + text(shown) + ", client " + text(window.client)));
    }
}

QList<Rect> pageButtons(int page)
{
    QList<Rect> all{page_window::nextButton, page_window::previousButton, page_window::closeButton};
    for (const auto &hotspot : catalogue::hotspots(page))
        all << hotspot.rect;
    return all;
}

// Whether the X server still has a window of this id, shown or not.
bool serverHas(const DesktopSession &desktop, const QString &id)
{
    return desktop.run("xwininfo", {"-id", id}).contains("Window id");
}

// What a window's client area shows once it has come to rest: the same pixels twice running.
QImage clientPixels(const DesktopSession &desktop, const QRect &client)
{
    QImage last;
    // Two screenshots at least, each of which a loaded machine can stretch to seconds.
    QDeadlineTimer deadline(2 * shownWithinMs);
    while (!deadline.hasExpired()) {
        QTemporaryDir folder;
        const QString path = folder.filePath("screen.png");
        const QImage now = desktop.screenshot(path) ? QImage(path).copy(client) : QImage();
        if (!now.isNull() && now == last)
            return now;
        last = now;
        QThread::msleep(200);
    }
    return {};
}

// The window that the window manager framed a client in: the client's ancestor just below the
// root window. Zero if there is none.
qulonglong frameWindowOf(const DesktopSession &desktop, qulonglong client)
{
    const QRegularExpression parent(R"(Parent window id: (0x[0-9a-f]+))");
    const QRegularExpression root(R"(Root window id: (0x[0-9a-f]+))");
    qulonglong window = client;
    for (int depth = 0; depth < 8; ++depth) {
        const QString tree = desktop.run("xwininfo", {"-id", QString::number(window), "-tree"});
        bool ok = false;
        const qulonglong above = parent.match(tree).captured(1).toULongLong(&ok, 16);
        if (!ok || above == 0)
            return 0;
        if (above == root.match(tree).captured(1).toULongLong(nullptr, 16))
            return window;
        window = above;
    }
    return 0;
}

// Whether one client window stands above another as the X server stacks them: by the places of
// their frames among the root window's children, which xwininfo lists from the top down.
bool stackedAbove(const DesktopSession &desktop, const QString &upper, const QString &lower)
{
    QList<qulonglong> fromTop;
    const QRegularExpression child(R"(^\s+(0x[0-9a-f]+) )", QRegularExpression::MultilineOption);
    for (auto match = child.globalMatch(desktop.run("xwininfo", {"-root", "-children"}));
         match.hasNext();)
        fromTop << match.next().captured(1).toULongLong(nullptr, 16);
    const qsizetype up = fromTop.indexOf(frameWindowOf(desktop, upper.toULongLong()));
    const qsizetype down = fromTop.indexOf(frameWindowOf(desktop, lower.toULongLong()));
    return up >= 0 && down >= 0 && up < down;
}

// Whether the window with this id has the keyboard, within a few seconds.
bool becomesActive(const DesktopSession &desktop, const QString &id)
{
    QDeadlineTimer deadline(5000);
    do {
        if (desktop.run("xdotool", {"getactivewindow"}).trimmed() == id)
            return true;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace

// Where the windows go: always with their frames and every button inside the screen's work area.
class PlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void framesAreKeptInsideTheWorkArea_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("kept");
        const QRect area(0, 0, 1000, 700);
        QTest::newRow("inside: stays") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("title bar above the top")
            << QRect(50, -12, 300, 200) << QRect(50, 0, 300, 200);
        QTest::newRow("below the bottom") << QRect(50, 600, 300, 200) << QRect(50, 500, 300, 200);
        QTest::newRow("beyond the right") << QRect(900, 20, 300, 200) << QRect(700, 20, 300, 200);
        QTest::newRow("beyond the left") << QRect(-40, 20, 300, 200) << QRect(0, 20, 300, 200);
        QTest::newRow("taller than the area: title bar in reach")
            << QRect(50, -30, 300, 800) << QRect(50, 0, 300, 800);
        QTest::newRow("wider than the area")
            << QRect(100, 20, 1200, 200) << QRect(0, 20, 1200, 200);
    }
    void framesAreKeptInsideTheWorkArea()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, kept);
        QCOMPARE(window_placement::keptInside(frame, QRect(0, 0, 1000, 700)), kept);
        // A work area that does not start at the screen's corner (a panel at the top or left).
        QCOMPARE(window_placement::keptInside(frame.translated(30, 40), QRect(30, 40, 1000, 700)),
                 kept.translated(30, 40));
    }

    void framesAreCentredInTheWorkArea()
    {
        QCOMPARE(window_placement::centred({963, 625}, QRect(0, 0, 1024, 768)),
                 QRect(30, 71, 963, 625));
        QCOMPARE(window_placement::centred({963, 625}, QRect(0, 30, 1024, 698)),
                 QRect(30, 66, 963, 625));
    }

    void windowsTooLargeAreLaidOutSmaller_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("menuBar");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<double>("scale");
        const QMargins openbox(1, 20, 1, 1);
        QTest::newRow("fits") << QSize(961, 604) << 0 << openbox << QRect(0, 0, 1024, 768) << 1.0;
        QTest::newRow("1366 x 768 at 125 %")
            << QSize(961, 604) << 0 << openbox << QRect(0, 0, 1093, 614) << (614 - 21 - 1) / 604.0;
        QTest::newRow("too narrow")
            << QSize(961, 604) << 0 << openbox << QRect(0, 0, 800, 900) << (800 - 2 - 1) / 961.0;
        QTest::newRow("a menu bar does not shrink")
            << QSize(966, 581) << 25 << openbox << QRect(0, 0, 1093, 614)
            << (614 - 21 - 25 - 1) / 581.0;
    }
    void windowsTooLargeAreLaidOutSmaller()
    {
        QFETCH(QSize, client);
        QFETCH(int, menuBar);
        QFETCH(QMargins, frame);
        QFETCH(QRect, workArea);
        QFETCH(double, scale);
        QCOMPARE(window_placement::fittingScale(client, menuBar, frame, workArea), scale);
    }

    // On a screen of 1280 x 720 pixels at 125 % (offscreen, set up by the test's environment):
    // the book's own windows, as the book makes them.
    void everyWindowFitsASmallScaledScreen()
    {
        WholeBook book;
        const QRect workArea = qApp->primaryScreen()->availableGeometry();
        QCOMPARE(workArea.size(), QSize(1024, 576));
        QCOMPARE(qApp->primaryScreen()->devicePixelRatio(), 1.25);
        QList<Screen *> windows{book.registry.find(ScreenId::Form9)};
        for (int page = 1; page <= catalogue::pageCount; ++page)
            windows << book.open(catalogue::screenOf(page));
        windows << book.open(ScreenId::frmAbout);
        for (Screen *window : windows) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            if (window->isMaximized())
                window->showNormal(); // and the start screen as the reader restores it
            QVERIFY2(workArea.contains(window->frameGeometry()),
                     qPrintable(window->objectName() + " " + text(window->frameGeometry())));
            for (auto *button : window->findChildren<GraphicalButton *>()) {
                const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
                QVERIFY2(workArea.contains(onScreen) && window->geometry().contains(onScreen),
                         qPrintable(window->objectName() + " " + button->objectName()));
                // The glyph fills its device pixels (more than 32), brought down from the
                // double-size one rather than blown up from the standard one.
                const QPixmap glyph = button->icon().pixmap(button->iconSize(), 1.25);
                QCOMPARE(glyph.size(), button->iconSize() * 1.25);
            }
            // The pictures are the double-size ones, brought down to the screen's pixels; one
            // stretched is held at the control's device pixels.
            for (auto *picture : window->findChildren<ImageControl *>()) {
                if (picture->stretched())
                    QCOMPARE(picture->pixmap().size(), picture->size() * 1.25);
                else
                    QCOMPARE(picture->pixmap().devicePixelRatio(), 2.0);
            }
        }
        // The pages are laid out a little smaller to fit, keeping their proportions; the start
        // screen is given less room instead, its picture cut off at its edge.
        Screen *page = book.registry.find(ScreenId::Form3);
        QCOMPARE_LT(page->client()->width(), 961);
        QCOMPARE_GT(page->client()->width(), 900);
        QVERIFY(std::abs(page->client()->width() / double(page->client()->height()) -
                         14415.0 / 9060) < 0.01);
        Screen *start = book.registry.find(ScreenId::Form9);
        QCOMPARE(start->findChild<ImageControl *>("Image1")->size(), QSize(874, 559));
    }

    // Under a real window manager, which draws the frames, with a panel taking the bottom of
    // the screen: the real program, driven from the keyboard, and measured with the X tools.
    void framesAndButtonsStayInsideTheWorkArea_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("byXftDpi"); // the desktop's font resolution, not QT_SCALE_FACTOR
        QTest::newRow("1024 x 768") << "1024x768" << 1.0 << false;
        QTest::newRow("1366 x 768 at 125 %") << "1366x768" << 1.25 << false;
        QTest::newRow("1920 x 1080 at 175 %") << "1920x1080" << 1.75 << false;
        QTest::newRow("1920 x 1080 at 175 %, Xft.dpi 168") << "1920x1080" << 1.75 << true;
        QTest::newRow("3840 x 2160 at 200 %") << "3840x2160" << 2.0 << false;
    }
    void framesAndButtonsStayInsideTheWorkArea()
    {
        QFETCH(QString, screen);
        QFETCH(double, scale);
        QFETCH(bool, byXftDpi);
        DesktopSession desktop(screen);
        if (!desktop.isRunning())
            QSKIP(qPrintable("NOT RUN: no virtual display: " + desktop.failure()));
        if (byXftDpi) // as xrdb sets it for the desktop
            desktop.run("xprop",
                        {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                         QStringLiteral("Xft.dpi:\t%1\n").arg(96 * scale)});
        const Panel panel(desktop, qRound(32 * scale));
        const QRect workArea = workAreaOf(desktop);
        QVERIFY2(workArea.height() < screen.section('x', 1).toInt(),
                 qPrintable("the panel left the work area at " + text(workArea)));

        QProcess book;
        QProcessEnvironment environment = desktop.environment();
        if (!byXftDpi)
            environment.insert("QT_SCALE_FACTOR", QString::number(scale));
        book.setProcessEnvironment(environment);
        book.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        book.start(QStringLiteral(TIVAK_EXECUTABLE), {});
        QVERIFY(book.waitForStarted());
        const auto start = framedWindow(desktop, "Form9");
        QVERIFY(start);
        checkInside("start screen", *start, workArea, scale / twipsPerPixel,
                    {{2880, 5160, 1455, 1170}}, qRound(30 * scale)); // below the menu bar

        desktop.key("Return"); // "Ndûusko", from the keyboard
        const auto page = framedWindow(desktop, "Form1");
        QVERIFY(page);
        const double pagePixelsPerTwip = page->client.width() / double(page_window::clientWidth);
        checkInside("page 1", *page, workArea, pagePixelsPerTwip, pageButtons(1));
        if (pagePixelsPerTwip >= scale / twipsPerPixel - 0.001) {
            // Laid out at full size: centred, frame and all.
            const QPoint offset = page->frame.center() - workArea.center();
            QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
                     qPrintable(text(page->frame)));
        }

        desktop.key("Escape");
        QVERIFY(desktop.waitUntilHidden("Form1"));
        desktop.key("alt");
        desktop.key("Return"); // "Su"
        const auto about = framedWindow(desktop, "frmAbout");
        QVERIFY(about);
        const double aboutPixelsPerTwip = about->client.width() / 13020.0;
        checkInside("about box", *about, workArea, aboutPixelsPerTwip, {{6840, 7320, 855, 975}});

        book.kill();
        book.waitForFinished(2000);
    }
    // A hidden page or about box leaves the X server altogether; shown again, it is a new window
    // at the same place, with the same pixels, out of the taskbar as before.
    void hiddenWindowsLeaveTheServerAndComeBackAsTheyWere()
    {
        DesktopSession desktop;
        if (!desktop.isRunning())
            QSKIP(qPrintable("NOT RUN: no virtual display: " + desktop.failure()));
        desktop.run("xdotool", {"mousemove", "0", "0"}); // away from every button
        QProcess book;
        book.setProcessEnvironment(desktop.environment());
        book.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        book.start(QStringLiteral(TIVAK_EXECUTABLE), {});
        QVERIFY(book.waitForStarted());
        QVERIFY(framedWindow(desktop, "Form9"));

        desktop.key("Return"); // "Ndûusko": page 1, the focus on next
        const auto first = framedWindow(desktop, "Form1");
        QVERIFY(first);
        const QString firstId = desktop.visibleWindow("Form1")->id;
        const QImage firstLook = clientPixels(desktop, first->client);
        QVERIFY(!firstLook.isNull());
        desktop.key("Right"); // to page 2, page 1 hidden
        QVERIFY(framedWindow(desktop, "Form2"));
        QVERIFY(desktop.waitUntilHidden("Form1"));
        QTRY_VERIFY_WITH_TIMEOUT(!serverHas(desktop, firstId), shownWithinMs);
        desktop.key("Left"); // back to page 1
        const auto again = framedWindow(desktop, "Form1");
        QVERIFY(again);
        QCOMPARE(again->frame, first->frame);
        QCOMPARE(again->client, first->client);
        QVERIFY(clientPixels(desktop, again->client) == firstLook);

        desktop.key("Escape");
        QVERIFY(desktop.waitUntilHidden("Form1"));
        desktop.key("alt");
        desktop.key("Return"); // "Su"
        const auto about = framedWindow(desktop, "frmAbout");
        QVERIFY(about);
        const QString aboutId = desktop.visibleWindow("frmAbout")->id;
        const QImage aboutLook = clientPixels(desktop, about->client);
        QVERIFY(!aboutLook.isNull());
        desktop.key("Escape"); // as "Zabti"
        QVERIFY(desktop.waitUntilHidden("frmAbout"));
        QTRY_VERIFY_WITH_TIMEOUT(!serverHas(desktop, aboutId), shownWithinMs);
        desktop.key("alt");
        desktop.key("Return");
        const auto aboutAgain = framedWindow(desktop, "frmAbout");
        QVERIFY(aboutAgain);
        QCOMPARE(aboutAgain->frame, about->frame);
        QVERIFY(clientPixels(desktop, aboutAgain->client) == aboutLook);
        const QString newId = desktop.visibleWindow("frmAbout")->id;
        QVERIFY(newId != aboutId);
        QVERIFY(desktop.run("xprop", {"-id", newId, "_NET_WM_STATE"})
                    .contains("_NET_WM_STATE_SKIP_TASKBAR"));

        book.kill();
        book.waitForFinished(2000);
    }

    // The about box is owned by the start screen: a click on the maximised start screen takes the
    // keyboard there and leaves the box in front of it, by the X server's stacking order, and out
    // of the taskbar; the start screen stays in use (its button opens the book) while the box is
    // open. So again once the box has been put away and comes back in a new native window.
    void theAboutBoxStaysInFrontOfTheStartScreen()
    {
        DesktopSession desktop;
        if (!desktop.isRunning())
            QSKIP(qPrintable("NOT RUN: no virtual display: " + desktop.failure()));
        desktop.run("xdotool", {"mousemove", "0", "0"});
        QProcess book;
        book.setProcessEnvironment(desktop.environment());
        book.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        book.start(QStringLiteral(TIVAK_EXECUTABLE), {});
        QVERIFY(book.waitForStarted());
        QVERIFY(framedWindow(desktop, "Form9"));
        const auto start = desktop.visibleWindow("Form9");
        QVERIFY(start && start->maximised);

        QString earlierAbout;
        for (int shown = 1; shown <= 2; ++shown) {
            desktop.key("alt");
            desktop.key("Return"); // "Su"
            QVERIFY(framedWindow(desktop, "frmAbout"));
            const auto about = desktop.visibleWindow("frmAbout");
            QVERIFY(about);
            QVERIFY(about->id != earlierAbout);
            // On the start screen's picture, below and right of the box.
            desktop.click(start->client.bottomRight() - QPoint(40, 40));
            QVERIFY2(becomesActive(desktop, start->id), "the click takes the start screen");
            QThread::msleep(300); // for the window manager to restack, were it to
            QVERIFY2(desktop.visibleWindow("frmAbout"), qPrintable(QString::number(shown)));
            QVERIFY2(stackedAbove(desktop, about->id, start->id),
                     qPrintable(QString::number(shown)));
            QVERIFY(desktop.run("xprop", {"-id", about->id, "_NET_WM_STATE"})
                        .contains("_NET_WM_STATE_SKIP_TASKBAR"));

            desktop.key("Return"); // "Ndûusko", on the start screen
            QVERIFY(framedWindow(desktop, "Form1"));
            desktop.key("Escape");
            QVERIFY(desktop.waitUntilHidden("Form1"));
            QVERIFY(becomesActive(desktop, start->id));
            QVERIFY(desktop.visibleWindow("frmAbout"));
            QVERIFY(stackedAbove(desktop, about->id, start->id));

            desktop.run("xdotool", {"windowactivate", "--sync", about->id});
            desktop.key("Escape"); // as "Zabti"
            QVERIFY(desktop.waitUntilHidden("frmAbout"));
            QTRY_VERIFY(!serverHas(desktop, about->id));
            earlierAbout = about->id;
        }

        book.kill();
        book.waitForFinished(2000);
    }
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
