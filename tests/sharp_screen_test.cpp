// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphical_button.h"
#include "image_control.h"
#include "picture_asset.h"
#include "whole_book.h"

#include <QScreen>
#include <QTest>

using namespace tivak;
using test::WholeBook;

Q_DECLARE_METATYPE(tivak::ScreenId)

namespace {

QImage doubleSize(PictureRole role)
{
    const auto asset = doubleSizeAsset(role);
    return asset ? QImage::fromData(asset->bytes).convertToFormat(QImage::Format_ARGB32) : QImage();
}

// Share of the pixels of part that differ from the picture's by more than a grey level or two.
double shareDiffering(const QImage &shown, const QImage &picture, const QRect &part)
{
    int differing = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = picture.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                     std::abs(qBlue(a) - qBlue(b)) >
                                 6
                             ? 1
                             : 0;
        }
    }
    return double(differing) / (part.width() * part.height());
}

// Whether the glyph's visible pixels show somewhere in the button's picture, pixel for pixel.
bool showsPixelForPixel(const QImage &button, const QImage &glyph)
{
    for (int top = 0; top + glyph.height() <= button.height(); ++top) {
        for (int left = 0; left + glyph.width() <= button.width(); ++left) {
            bool same = true;
            for (int y = 0; y < glyph.height() && same; ++y) {
                for (int x = 0; x < glyph.width() && same; ++x) {
                    const QRgb ink = glyph.pixel(x, y);
                    same = qAlpha(ink) < 255 ||
                           (button.pixel(left + x, top + y) & 0xffffff) == (ink & 0xffffff);
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

} // namespace

// On a screen of twice the standard pixel density (offscreen, set up by the test's
// environment): the layout holds, and what shows is the double-size art, pixel for pixel.
class SharpScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->primaryScreen()->devicePixelRatio(), 2.0); }

    void pagesShowTheirDoubleSizePicturesAtTheSamePlace_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QRect>("picture"); // as on a standard screen
        QTest::newRow("page 1 natural") << 1 << QRect(8, 8, 928, 571);
        QTest::newRow("page 3 natural") << 3 << QRect(64, 16, 854, 561);
        QTest::newRow("page 4 stretched") << 4 << QRect(-16, 24, 1047, 519);
    }
    void pagesShowTheirDoubleSizePicturesAtTheSamePlace()
    {
        QFETCH(int, page);
        QFETCH(QRect, picture);
        WholeBook book;
        Screen *screen = book.open(catalogue::screenOf(page));
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QCOMPARE(screen->client()->size(), QSize(961, 604));
        auto *image = screen->findChild<ImageControl *>("Image1");
        QCOMPARE(image->geometry(), picture);
        QCOMPARE(image->pixmap().devicePixelRatio(), 2.0);
        if (image->stretched()) {
            // Squeezed from the double-size picture to the control's device pixels, once.
            QImage squeezed =
                doubleSize(pagePicture(page))
                    .scaled(2 * picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            squeezed.setDevicePixelRatio(2);
            QCOMPARE(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                     squeezed.convertToFormat(QImage::Format_RGB32));
            return;
        }
        QCOMPARE(image->pixmap().size(), doubleSize(pagePicture(page)).size());

        // What the screen shows of a natural-size picture is the double-size picture itself.
        const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), 2 * picture.size());
        const QImage art = doubleSize(pagePicture(page));
        QCOMPARE_LT(shareDiffering(shown, art, QRect(QPoint(), QSize(600, 400))), 0.01);
    }

    void buttonsShowTheirDoubleSizeGlyphs_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<QString>("button");
        QTest::newRow("Ndûusko") << ScreenId::Form9 << "Command1";
        QTest::newRow("a speaker") << ScreenId::Form2 << "Command6";
        QTest::newRow("next") << ScreenId::Form2 << "Command1";
        QTest::newRow("previous") << ScreenId::Form2 << "Command2";
        QTest::newRow("close") << ScreenId::Form2 << "Command3";
        QTest::newRow("Zabti") << ScreenId::frmAbout << "Command1";
    }
    void buttonsShowTheirDoubleSizeGlyphs()
    {
        QFETCH(ScreenId, screen);
        QFETCH(QString, button);
        WholeBook book;
        Screen *window = book.open(screen);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *control = window->findChild<GraphicalButton *>(button);
        QCOMPARE(control->iconSize(), QSize(32, 32));
        control->clearFocus(); // the ring is not what this looks at
        const QImage shown = control->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), 2 * control->size());
        QVERIFY(showsPixelForPixel(shown, doubleSize(control->glyph())));
    }
};

QTEST_MAIN(SharpScreenTest)
#include "sharp_screen_test.moc"
