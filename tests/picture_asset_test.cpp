// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue.h"
#include "page_window.h"
#include "picture_asset.h"
#include "picture_headers.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdlib>

using namespace tivak;

Q_DECLARE_METATYPE(tivak::PictureRole)
Q_DECLARE_METATYPE(tivak::Rect)

namespace {

constexpr int twipsPerPixel = 15;
// JPEG noise aside, a pixel counts as drawn when any channel is clearly darker than white.
constexpr int drawnBelow = 215;
// An animal is beside its button when, along a good part of one edge of the button, its
// drawing or its name comes within this reach (in on-screen pixels).
constexpr int besideReach = 18;
constexpr double besideShare = 0.45;
// A glyph stands out on the light grey face of a push button when most of it is this much darker
// (or brighter) than the face, in grey levels.
constexpr int buttonFaceGrey = 0xef;
constexpr int standsOutBy = 80;
constexpr double standsOutShare = 0.5;
// Nothing is drawn this close (in picture pixels) to the window's edges or its bottom buttons.
constexpr int windowMargin = 8;

bool drawn(QRgb pixel)
{
    return qRed(pixel) < drawnBelow || qGreen(pixel) < drawnBelow || qBlue(pixel) < drawnBelow;
}

// Share of drawn pixels in area.
double drawnShare(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += drawn(image.pixel(x, y)) ? 1 : 0;
    }
    return inside.isEmpty() ? 0 : double(count) / (inside.width() * inside.height());
}

// Share of the lines across strip (rows, or columns when acrossColumns) that hold a drawn pixel.
double linesTouched(const QImage &image, const QRect &strip, bool acrossColumns)
{
    const QRect inside = strip.intersected(image.rect());
    const int lines = acrossColumns ? strip.width() : strip.height();
    int touched = 0;
    for (int line = 0; line < (acrossColumns ? inside.width() : inside.height()); ++line) {
        bool hit = false;
        for (int step = 0; step < (acrossColumns ? inside.height() : inside.width()) && !hit;
             ++step) {
            const QPoint point = acrossColumns ? QPoint(inside.left() + line, inside.top() + step)
                                               : QPoint(inside.left() + step, inside.top() + line);
            hit = drawn(image.pixel(point));
        }
        touched += hit ? 1 : 0;
    }
    return lines == 0 ? 0 : double(touched) / lines;
}

// A rect given in twips on the page window, in pixels of the page's stored picture (at double
// size, twice as many).
QRect inPicturePixels(int page, const Rect &rect, int scale = 1)
{
    const auto &placement = catalogue::picturePlacement(page);
    const double scaleX = double(placement.pixelWidth) * scale / placement.rect.width;
    const double scaleY = double(placement.pixelHeight) * scale / placement.rect.height;
    return QRect(qRound((rect.left - placement.rect.left) * scaleX),
                 qRound((rect.top - placement.rect.top) * scaleY), qRound(rect.width * scaleX),
                 qRound(rect.height * scaleY));
}

// The smallest rect that holds every drawn pixel of the image.
QRect drawnBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (drawn(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A role's picture at its standard size (scale 1) or at double size (scale 2).
PictureAsset assetAt(PictureRole role, int scale)
{
    if (scale == 1)
        return pictureAsset(role);
    const auto doubled = doubleSizeAsset(role);
    return doubled ? *doubled : PictureAsset{};
}

QImage decoded(PictureRole role, int scale)
{
    const PictureAsset asset = assetAt(role, scale);
    return QImage::fromData(asset.bytes, asset.format == PictureFormat::Jpeg ? "JPEG" : "ICO");
}

QImage pageImage(int page, int scale)
{
    return decoded(pagePicture(page), scale);
}

// Share of pixels that differ by more than a JPEG's noise in some channel.
double shareDiffering(const QImage &a, const QImage &b)
{
    constexpr int noise = 48;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))}) > noise
                             ? 1
                             : 0;
        }
    }
    return double(differing) / (first.width() * first.height());
}

// How crisp the edges of a picture are: the mean squared step in grey between neighbouring
// pixels. A blurred edge spreads the same step over more pixels, which lowers it.
double edgeEnergy(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y + 1 < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        const uchar *below = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); ++x) {
            const double across = row[x + 1] - row[x];
            const double down = below[x] - row[x];
            sum += across * across + down * down;
        }
    }
    return sum / (double(grey.width()) * grey.height());
}

// Share of the glyph's visible pixels whose grey level stands well apart from the button face.
double standsOutOnButtonFace(const QImage &glyph)
{
    const QImage argb = glyph.convertToFormat(QImage::Format_ARGB32);
    int visible = 0;
    int apart = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (qAlpha(pixel) < 128)
                continue;
            ++visible;
            apart += std::abs(qGray(pixel) - buttonFaceGrey) >= standsOutBy ? 1 : 0;
        }
    }
    return visible == 0 ? 0 : double(apart) / visible;
}

void addPicture(const char *name, PictureRole role, int width, int height)
{
    QTest::newRow(name) << role << 1 << width << height;
    QTest::addRow("%s at double size", name) << role << 2 << 2 * width << 2 * height;
}

void addIcon(const char *name, PictureRole role, int scale, int size, int bitCount, int fileBytes)
{
    QTest::addRow("%s%s", name, scale == 2 ? " at double size" : "")
        << role << scale << size << bitCount << fileBytes;
}

// Every picture and button glyph that comes at double size too.
const std::pair<const char *, PictureRole> doubledRoles[] = {
    {"start picture", PictureRole::StartPicture},
    {"page picture 1", PictureRole::PagePicture1},
    {"page picture 2", PictureRole::PagePicture2},
    {"page picture 3", PictureRole::PagePicture3},
    {"page picture 4", PictureRole::PagePicture4},
    {"page picture 5", PictureRole::PagePicture5},
    {"page picture 6", PictureRole::PagePicture6},
    {"page picture 7", PictureRole::PagePicture7},
    {"page picture 8", PictureRole::PagePicture8},
    {"credits picture", PictureRole::CreditsPicture},
    {"farm group picture", PictureRole::FarmGroupPicture},
    {"farmyard picture", PictureRole::FarmyardPicture},
    {"start glyph", PictureRole::StartGlyph},
    {"speaker glyph", PictureRole::SpeakerGlyph},
    {"next glyph", PictureRole::NextGlyph},
    {"previous glyph", PictureRole::PreviousGlyph},
    {"close glyph", PictureRole::CloseGlyph},
};

void addPages()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("scale");
    for (int scale : {1, 2}) {
        for (int page = 1; page <= catalogue::pageCount; ++page)
            QTest::addRow("page %d at scale %d", page, scale) << page << scale;
    }
}

} // namespace

class PictureAssetTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreBaselineColourJfif_data()
    {
        QTest::addColumn<PictureRole>("role");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        addPicture("start picture", PictureRole::StartPicture, 874, 559);
        for (int page = 1; page <= catalogue::pageCount; ++page) {
            const auto &placement = catalogue::picturePlacement(page);
            const QByteArray name = "page picture " + QByteArray::number(page);
            addPicture(name.constData(), pagePicture(page), placement.pixelWidth,
                       placement.pixelHeight);
        }
        addPicture("credits picture", PictureRole::CreditsPicture, 829, 464);
        addPicture("farm group picture", PictureRole::FarmGroupPicture, 626, 595);
        addPicture("farmyard picture", PictureRole::FarmyardPicture, 626, 463);
    }
    void picturesAreBaselineColourJfif()
    {
        QFETCH(PictureRole, role);
        QFETCH(int, scale);
        QFETCH(int, width);
        QFETCH(int, height);
        const PictureAsset asset = assetAt(role, scale);
        QCOMPARE(asset.format, PictureFormat::Jpeg);
        const auto header = test::readJpegHeader(asset.bytes);
        QVERIFY(header.has_value());
        QVERIFY(header->jfif);
        QVERIFY(header->baseline);
        QCOMPARE(header->precision, 8);
        QCOMPARE(header->components, 3);
        QCOMPARE(header->width, width);
        QCOMPARE(header->height, height);
        QCOMPARE(QImage::fromData(asset.bytes, "JPEG").size(), QSize(width, height));
    }

    void iconsHoldOneImageOfTheirSizeAndDepth_data()
    {
        QTest::addColumn<PictureRole>("role");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("bitCount");
        QTest::addColumn<int>("fileBytes");
        addIcon("application icon", PictureRole::ApplicationIcon, 1, 128, 32, 67646);
        addIcon("page window icon", PictureRole::PageWindowIcon, 1, 128, 32, 67646);
        addIcon("about window icon", PictureRole::AboutWindowIcon, 1, 32, 4, 766);
        addIcon("start glyph", PictureRole::StartGlyph, 1, 32, 4, 766);
        addIcon("speaker glyph", PictureRole::SpeakerGlyph, 1, 32, 8, 2238);
        addIcon("next glyph", PictureRole::NextGlyph, 1, 32, 8, 2238);
        addIcon("previous glyph", PictureRole::PreviousGlyph, 1, 32, 8, 2238);
        addIcon("close glyph", PictureRole::CloseGlyph, 1, 32, 4, 766);
        // The glyphs at double size keep their colour depth: header, palette, colour rows, mask.
        addIcon("start glyph", PictureRole::StartGlyph, 2, 64, 4, 22 + 40 + 64 + 2048 + 512);
        addIcon("speaker glyph", PictureRole::SpeakerGlyph, 2, 64, 8, 22 + 40 + 1024 + 4096 + 512);
        addIcon("next glyph", PictureRole::NextGlyph, 2, 64, 8, 22 + 40 + 1024 + 4096 + 512);
        addIcon("previous glyph", PictureRole::PreviousGlyph, 2, 64, 8,
                22 + 40 + 1024 + 4096 + 512);
        addIcon("close glyph", PictureRole::CloseGlyph, 2, 64, 4, 22 + 40 + 64 + 2048 + 512);
    }
    void iconsHoldOneImageOfTheirSizeAndDepth()
    {
        QFETCH(PictureRole, role);
        QFETCH(int, scale);
        QFETCH(int, size);
        QFETCH(int, bitCount);
        QFETCH(int, fileBytes);
        const PictureAsset asset = assetAt(role, scale);
        QCOMPARE(asset.format, PictureFormat::Icon);
        const auto header = test::readIconHeader(asset.bytes);
        QVERIFY(header.has_value());
        QCOMPARE(header->imageCount, 1);
        QCOMPARE(header->entryWidth, size);
        QCOMPARE(header->entryHeight, size);
        QCOMPARE(header->entryBitCount, bitCount);
        QVERIFY(header->entryInsideFile);
        QCOMPARE(header->bitmapWidth, size);
        QCOMPARE(header->bitmapHeight, 2 * size);
        QCOMPARE(header->bitmapBitCount, bitCount);
        // Colour rows, palette and mask of exactly this depth and nothing else.
        QCOMPARE(asset.bytes.size(), fileBytes);
        QCOMPARE(QImage::fromData(asset.bytes, "ICO").size(), QSize(size, size));
    }

    void buttonGlyphsStandOutOnTheButtonFace_data()
    {
        QTest::addColumn<PictureRole>("role");
        QTest::addColumn<int>("scale");
        for (int scale : {1, 2}) {
            for (const auto &[name, role] : doubledRoles) {
                if (role >= PictureRole::StartGlyph)
                    QTest::addRow("%s at scale %d", name, scale) << role << scale;
            }
        }
    }
    void buttonGlyphsStandOutOnTheButtonFace()
    {
        QFETCH(PictureRole, role);
        QFETCH(int, scale);
        const QImage glyph = decoded(role, scale);
        QVERIFY(!glyph.isNull());
        // A pale glyph reads as a greyed-out button that cannot be pressed.
        QCOMPARE_GE(standsOutOnButtonFace(glyph), standsOutShare);
    }

    void everyRoleSharesOneEmbeddedCopy_data()
    {
        QTest::addColumn<PictureRole>("role");
        for (int index = 0; index < pictureRoleCount; ++index) {
            const auto role = static_cast<PictureRole>(index);
            QTest::addRow("role %d", index) << role;
        }
    }
    void everyRoleSharesOneEmbeddedCopy()
    {
        QFETCH(PictureRole, role);
        const PictureAsset first = pictureAsset(role);
        const PictureAsset second = pictureAsset(role);
        QVERIFY(!first.bytes.isEmpty());
        QCOMPARE(first.bytes.constData(), second.bytes.constData());
        const auto doubled = doubleSizeAsset(role);
        if (doubled) {
            QVERIFY(!doubled->bytes.isEmpty());
            QCOMPARE(doubled->bytes.constData(), doubleSizeAsset(role)->bytes.constData());
            QCOMPARE(doubled->format, first.format);
        }
        for (int other = 0; other < pictureRoleCount; ++other) {
            const auto otherRole = static_cast<PictureRole>(other);
            if (otherRole == role)
                continue;
            QVERIFY(pictureAsset(otherRole).bytes != first.bytes);
            if (const auto otherDoubled = doubleSizeAsset(otherRole); otherDoubled && doubled)
                QVERIFY(otherDoubled->bytes != doubled->bytes);
        }
    }

    void everyPictureAndGlyphComesAtDoubleSize()
    {
        for (int index = 0; index < pictureRoleCount; ++index) {
            const auto role = static_cast<PictureRole>(index);
            const bool windowIcon = role == PictureRole::ApplicationIcon ||
                                    role == PictureRole::PageWindowIcon ||
                                    role == PictureRole::AboutWindowIcon;
            QCOMPARE(doubleSizeAsset(role).has_value(), !windowIcon);
        }
    }

    void doubleSizeShowsTheSamePictureSharper_data()
    {
        QTest::addColumn<PictureRole>("role");
        for (const auto &[name, role] : doubledRoles)
            QTest::newRow(name) << role;
    }
    void doubleSizeShowsTheSamePictureSharper()
    {
        QFETCH(PictureRole, role);
        const QImage standard = decoded(role, 1);
        const QImage doubled = decoded(role, 2);
        QCOMPARE(doubled.size(), 2 * standard.size());
        const auto onWhite = [](const QImage &image) {
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter(&flat).drawImage(0, 0, image);
            return flat;
        };
        // Brought down to the standard size it is the same picture: nothing moved or missing. (A
        // shift by two pixels changes 2 % of a picture, 18 % of a glyph, whose few colours and
        // hard mask make its edges differ anyway.)
        const bool glyph = role >= PictureRole::StartGlyph;
        const QImage reduced = onWhite(doubled).scaled(standard.size(), Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
        QCOMPARE_LT(shareDiffering(reduced, onWhite(standard)), glyph ? 0.12 : 0.01);
        // ...but its edges are crisper than those of the standard picture blown up.
        const QImage blownUp = onWhite(standard).scaled(doubled.size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
        QCOMPARE_GT(edgeEnergy(onWhite(doubled)), 2 * edgeEnergy(blownUp));
    }

    void aRoleBeyondTheTableHasNoPicture()
    {
        QVERIFY(pictureAsset(static_cast<PictureRole>(pictureRoleCount)).bytes.isEmpty());
        QVERIFY(pictureAsset(static_cast<PictureRole>(-1)).bytes.isEmpty());
    }

    void everySpeakerSitsBesideItsAnimal_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("scale");
        QTest::addColumn<Rect>("button");
        for (int scale : {1, 2}) {
            for (int page = 1; page <= catalogue::pageCount; ++page) {
                for (const auto &hotspot : catalogue::hotspots(page)) {
                    QTest::addRow("page %d %s at scale %d", page, hotspot.animal.data(), scale)
                        << page << scale << hotspot.rect;
                }
            }
        }
    }
    void everySpeakerSitsBesideItsAnimal()
    {
        QFETCH(int, page);
        QFETCH(int, scale);
        QFETCH(Rect, button);
        const QImage picture = pageImage(page, scale);
        QVERIFY(!picture.isNull());
        const auto inPicture = [page, scale](const Rect &rect) {
            return inPicturePixels(page, rect, scale);
        };
        // The button covers nothing of the drawing...
        QCOMPARE_LT(drawnShare(picture, inPicture(button)), 0.02);
        // ...and along one of its edges the animal or its name is right there.
        const int reach = besideReach * twipsPerPixel;
        const int right = button.left + button.width;
        const int bottom = button.top + button.height;
        const double besideness = std::max({
            linesTouched(picture, inPicture({right, button.top, reach, button.height}), false),
            linesTouched(picture,
                         inPicture({button.left - reach, button.top, reach, button.height}), false),
            linesTouched(picture, inPicture({button.left, bottom, button.width, reach}), true),
            linesTouched(picture, inPicture({button.left, button.top - reach, button.width, reach}),
                         true),
        });
        QCOMPARE_GE(besideness, besideShare);
    }

    void everyAnimalLiesInsideTheWindow_data() { addPages(); }
    void everyAnimalLiesInsideTheWindow()
    {
        QFETCH(int, page);
        QFETCH(int, scale);
        const QImage picture = pageImage(page, scale);
        QVERIFY(!picture.isNull());
        // Pictures that start or end beyond the window's edges are cut off there.
        const int margin = windowMargin * scale;
        const QRect shown =
            inPicturePixels(page, {0, 0, page_window::clientWidth, page_window::clientHeight},
                            scale)
                .adjusted(margin, margin, -margin, -margin)
                .intersected(picture.rect());
        const QRect drawing = drawnBounds(picture);
        QVERIFY(!drawing.isEmpty());
        QVERIFY2(shown.contains(drawing),
                 qPrintable(QStringLiteral("drawn %1,%2 to %3,%4; shown %5,%6 to %7,%8")
                                .arg(drawing.left())
                                .arg(drawing.top())
                                .arg(drawing.right())
                                .arg(drawing.bottom())
                                .arg(shown.left())
                                .arg(shown.top())
                                .arg(shown.right())
                                .arg(shown.bottom())));
    }

    void windowButtonsCoverNothingDrawn_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("scale");
        QTest::addColumn<Rect>("button");
        const std::pair<const char *, Rect> buttons[] = {{"next", page_window::nextButton},
                                                         {"previous", page_window::previousButton},
                                                         {"close", page_window::closeButton}};
        for (int scale : {1, 2}) {
            for (int page = 1; page <= catalogue::pageCount; ++page) {
                for (const auto &[name, rect] : buttons)
                    QTest::addRow("page %d %s at scale %d", page, name, scale)
                        << page << scale << rect;
            }
        }
    }
    void windowButtonsCoverNothingDrawn()
    {
        QFETCH(int, page);
        QFETCH(int, scale);
        QFETCH(Rect, button);
        const QImage picture = pageImage(page, scale);
        QVERIFY(!picture.isNull());
        const int margin = windowMargin * scale;
        const QRect around =
            inPicturePixels(page, button, scale).adjusted(-margin, -margin, margin, margin);
        QCOMPARE(drawnShare(picture, around), 0.0);
    }
};

QTEST_GUILESS_MAIN(PictureAssetTest)
#include "picture_asset_test.moc"
