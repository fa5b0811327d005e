// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue.h"
#include "desktop_session.h"
#include "page_window.h"
#include "private_mnt.h"
#include "sound_recording.h"
#include "sound_server.h"
#include "time_bounds.h"
#include "tone_clip.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace tivak;
using namespace tivak::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int twipsPerPixel = 15;
constexpr double lionHz = 1000; // page 1's first clip, "1.1.M4a"
constexpr double heardDb = -45;
constexpr QPoint menuBarCorner{0, 0};
constexpr QSize suItem{28, 20}; // "Su", the menu bar's first item, in its top left corner

QRect onScreen(const Rect &rect, const DesktopSession::Window &window)
{
    return {window.client.left() + rect.left / twipsPerPixel,
            window.client.top() + rect.top / twipsPerPixel, rect.width / twipsPerPixel,
            rect.height / twipsPerPixel};
}

// Relative luminance and contrast ratio, as WCAG defines them.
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

// Share of the pixels of a rect's outer band, depth pixels deep, that stand out from white as
// clearly as text must (a contrast of 3 or more).
double bandStandingOut(const QImage &screen, const QRect &rect, int depth)
{
    int band = 0;
    int standing = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (x - rect.left() >= depth && rect.right() - x >= depth && y - rect.top() >= depth &&
                rect.bottom() - y >= depth)
                continue;
            ++band;
            standing += contrast(screen.pixelColor(x, y), Qt::white) >= 3 ? 1 : 0;
        }
    }
    return double(standing) / band;
}

double areaStandingOut(const QImage &screen, const QRect &rect)
{
    return bandStandingOut(screen, rect, std::max(rect.width(), rect.height()));
}

} // namespace

// The whole book from the keyboard alone, on a virtual display with a window manager, heard
// through a private sound server: start, hear a speaker, turn, close with Escape, the about box
// and back, quit. Every step is taken with keys, and the focus is seen on the screen.
class KeyboardWalkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("unshare").isEmpty() || geteuid() != 0)
            QSKIP("NOT RUN: the book is given its own /mnt through a mount namespace, "
                  "which needs root and unshare");
        desktop_ = std::make_unique<DesktopSession>(QStringLiteral("1280x800"));
        if (!desktop_->isRunning())
            QSKIP(qPrintable("NOT RUN: no virtual display: " + desktop_->failure()));
        sound_ = std::make_unique<SoundServer>();
        if (!sound_->isRunning())
            QSKIP(qPrintable("NOT RUN: no sound server: " + sound_->failure()));
        QVERIFY(mount_.isValid());
        const QString clip = mount_.filePath("d/Tivak/1.1.M4a");
        QVERIFY(QDir().mkpath(QFileInfo(clip).path()));
        QVERIFY(writeToneClip(clip, {{lionHz, 0.8}}));
    }

    void walkTheBookWithTheKeyboardAlone()
    {
        QVERIFY(sound_->startRecording());
        QProcess book;
        book.setProcessEnvironment(desktop_->environment());
        book.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        book.start("unshare", withOwnMnt(mount_.path(), QStringLiteral(TIVAK_EXECUTABLE)));
        QVERIFY(book.waitForStarted());
        const auto start = waitForActive("Form9");
        QVERIFY(start);

        // "Ndûusko" has the focus from the start: Return opens page 1, with the focus on next.
        key("Return");
        auto page = waitForActive("Form1");
        QVERIFY(page);
        // The focused button wears a ring that no one can miss; the same button without the
        // focus does not.
        const QRect next = onScreen(page_window::nextButton, *page);
        const QRect previous = onScreen(page_window::previousButton, *page);
        QVERIFY(ringOn(next));
        key("Tab"); // on to previous
        QVERIFY(ringOn(previous));
        QCOMPARE_LE(bandStandingOut(screen(), next, 3), 0.3);

        // On to the lion's speaker (close, then the speakers in order), and Space: it speaks.
        for (int i = 0; i < 4; ++i)
            key("Tab");
        const auto lionAt = Clock::now();
        key("space");
        QVERIFY2(sound_->waitUntilRecorded(
                     [&](const SoundRecording &heard) {
                         const std::optional<double> onset =
                             heard.toneOnset(lionHz, heardDb, heard.secondsAt(lionAt));
                         return onset && heard.duration() > *onset + 0.5;
                     },
                     heardWithinMs),
                 "the lion's name");

        // Back to next and Return: page 2, with the focus on close.
        for (int i = 0; i < 5; ++i)
            key("shift+Tab");
        key("Return");
        page = waitForActive("Form2");
        QVERIFY(page);
        QVERIFY(desktop_->waitUntilHidden("Form1"));
        QVERIFY(ringOn(onScreen(page_window::closeButton, *page)));

        // Escape closes the page, as its close button does; the start screen is left.
        key("Escape");
        QVERIFY(desktop_->waitUntilHidden("Form2"));
        QVERIFY(waitForActive("Form9"));

        // Alt turns to the menu with "Su" highlighted; Return opens the about box.
        const QRect su(start->client.topLeft() + menuBarCorner, suItem);
        QCOMPARE_LE(areaStandingOut(screen(), su), 0.3);
        key("alt");
        QVERIFY(eventually([&] { return areaStandingOut(screen(), su) >= 0.6; }));
        key("Return");
        const auto about = waitForActive("frmAbout");
        QVERIFY(about);
        QVERIFY(ringOn(onScreen({6840, 7320, 855, 975}, *about)));
        // It keeps itself out of the taskbar, whatever the window manager makes of tool windows.
        QVERIFY(desktop_->run("xprop", {"-id", about->id, "_NET_WM_STATE"})
                    .contains("_NET_WM_STATE_SKIP_TASKBAR"));
        key("Escape"); // as "Zabti"
        QVERIFY(desktop_->waitUntilHidden("frmAbout"));
        QVERIFY(waitForActive("Form9"));

        // Alt, on to "Ndurui", Return: the question; Return again answers OK and the book ends.
        key("alt");
        key("Right");
        key("Return");
        QVERIFY(desktop_->waitForWindow("Tivak"));
        key("Return");
        QVERIFY(book.waitForFinished(shownWithinMs));
        QCOMPARE(book.exitStatus(), QProcess::NormalExit);
        QCOMPARE(book.exitCode(), 0);
    }

    void cleanupTestCase()
    {
        if (sound_)
            sound_->stopRecording();
    }

private:
    void key(const QString &keys) const
    {
        desktop_->key(keys);
        QThread::msleep(150); // for the book to take the key
    }

    // Whether what the screen shows comes to pass, however busy the machine is with other work.
    static bool eventually(const std::function<bool()> &shown)
    {
        QDeadlineTimer deadline(shownWithinMs);
        do {
            if (shown())
                return true;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return false;
    }

    // Whether the button at this place wears the focus ring: its whole outer band, three pixels
    // deep, stands out from white as clearly as text must.
    bool ringOn(const QRect &button) const
    {
        return eventually([&] { return bandStandingOut(screen(), button, 3) >= 0.9; });
    }

    QImage screen() const
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("screen.png");
        return desktop_->screenshot(path) ? QImage(path) : QImage();
    }

    // A window of the book once it is shown and has the keyboard.
    std::optional<DesktopSession::Window> waitForActive(const QString &role) const
    {
        const QDeadlineTimer deadline(shownWithinMs);
        const auto window = desktop_->waitForWindow(role);
        if (!window)
            return std::nullopt;
        do {
            if (desktop_->run("xdotool", {"getactivewindow"}).trimmed() == window->id)
                return desktop_->visibleWindow(role);
            QThread::msleep(50);
        } while (!deadline.hasExpired());
        return std::nullopt;
    }

    std::unique_ptr<DesktopSession> desktop_;
    std::unique_ptr<SoundServer> sound_;
    QTemporaryDir mount_;
};

QTEST_GUILESS_MAIN(KeyboardWalkTest)
#include "keyboard_walk_test.moc"
