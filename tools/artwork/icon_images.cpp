// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "icon_images.h"

#include "drawing_library.h"
#include "icon_palette.h"
#include "picture_files.h"

#include <QPainter>
#include <QPainterPath>

namespace tivak::artwork {
namespace {

// The application and page window icons are drawn at this size; the about icon and the glyphs use
// smallIcon, and the glyphs multiply it by their scale.
constexpr int largeIcon = 128;
constexpr int smallIcon = 32;

// A see-through square of the given size in standard pixels, scale device pixels to each.
QImage transparentCanvas(int size, int scale = 1)
{
    QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Everything is drawn in standard pixels, whatever the scale of the icon.
void prepare(QPainter &painter, int scale = 1)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Later coordinates are in standard pixels, so one drawing routine serves both scales.
    painter.scale(scale, scale);
}

QByteArray paletteIcon(const QImage &image, IconDepth depth)
{
    // One colour fewer than two to the power of the depth's underlying value, for example 15 when
    // that value is 4.
    const int colours = (1 << static_cast<int>(depth)) - 1;
    return iconFile(image, depth, iconPalette(image, colours));
}

// Koi are orange-red or white with orange, drawn from the set's fish.
SvgEdits koiColours(bool white)
{
    // Each edit matches a fill attribute exactly as written in the fish drawing; a fill spelled or
    // quoted otherwise passes unchanged.
    if (white)
        return {{"fill=\"#00a6ed\"", "fill=\"#fbf4ea\""}, {"fill=\"#0074ba\"", "fill=\"#f26b1d\""}};
    return {{"fill=\"#00a6ed\"", "fill=\"#f5761a\""}, {"fill=\"#0074ba\"", "fill=\"#c23b0c\""}};
}

QImage blueTriangle(bool pointingRight, int scale)
{
    QImage image = transparentCanvas(smallIcon, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    QPolygonF triangle{{10, 7}, {10, 25}, {24, 16}};
    // The map from x to 32 minus x mirrors about the canvas's vertical centre line: (10, 7) goes
    // to (22, 7) and the tip (24, 16) goes to (8, 16).
    if (!pointingRight)
        triangle = QTransform(-1, 0, 0, 1, smallIcon, 0).map(triangle);
    QLinearGradient shading(0, 7, 0, 25);
    shading.setColorAt(0, QColor(0x5a, 0xa9, 0xf5));
    shading.setColorAt(1, QColor(0x15, 0x5c, 0xc4));
    painter.setPen(QPen(QColor(0x0e, 0x3f, 0x8a), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(shading);
    painter.drawPolygon(triangle);
    return image;
}

// The face of a push button, on which the glyphs are seen.
QColor buttonFace()
{
    return {0xef, 0xef, 0xef};
}

// An icon's mask lets a pixel through wholly or not at all, so the soft edges of a glyph are
// blended with the button face here; what is mostly see-through stays see-through.
QImage onButtonFace(const QImage &glyph)
{
    // Straight colour, not premultiplied, is needed here because mix weighs each channel by alpha
    // itself.
    QImage flat = glyph.convertToFormat(QImage::Format_ARGB32);
    const QColor face = buttonFace();
    for (int y = 0; y < flat.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            const auto mix = [alpha](int ink, int background) {
                // Adding 127 rounds to nearest: alpha 128 and ink 0 over a 239 face give (239 ×
                // 127 + 127) / 255 = 119.
                return (ink * alpha + background * (255 - alpha) + 127) / 255;
            };
            // Below alpha 96 a pixel becomes fully clear, and from 96 up it becomes fully opaque,
            // so every pixel is one or the other.
            row[x] = alpha < 96
                         ? qRgba(0, 0, 0, 0)
                         : qRgb(mix(qRed(row[x]), face.red()), mix(qGreen(row[x]), face.green()),
                                mix(qBlue(row[x]), face.blue()));
        }
    }
    return flat;
}

// A dark loudspeaker with two bold orange sound waves: heavy enough to read at 32 pixels as a
// button to press, not as a greyed-out one.
QImage loudspeaker(int scale)
{
    QImage image = transparentCanvas(smallIcon, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    const QColor outline(0x1c, 0x1f, 0x24);
    painter.setPen(QPen(outline, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0x45, 0x4b, 0x55));
    // The box at the back comes first, then the cone, which shares the box's edges at y 11 and 21
    // and widens from x 8 to x 16.
    painter.drawRoundedRect(QRectF(1.5, 11, 6.5, 10), 1.2, 1.2);
    painter.setBrush(QColor(0x2b, 0x30, 0x37));
    painter.drawPolygon(QPolygonF{{8, 11}, {16, 3.5}, {16, 28.5}, {8, 21}});
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xf2, 0x6a, 0x00), 2.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(15, 16);
    // Angles are in sixteenths of a degree: each wave runs from -50 to +50 degrees around three
    // o'clock, opening to the right, with radii 6.5 and 12.5 about (15, 16).
    painter.drawArc(QRectF(centre - QPointF(6.5, 6.5), QSizeF(13, 13)), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(centre - QPointF(12.5, 12.5), QSizeF(25, 25)), -50 * 16, 100 * 16);
    return image;
}

} // namespace

QByteArray applicationIcon(const DrawingLibrary &drawings)
{
    QImage image = transparentCanvas(largeIcon);
    QPainter painter(&image);
    prepare(painter);
    // Order matters: the book is drawn over the lower part of the face, and the paws come after
    // both, over the book.
    drawings.draw(painter, "emoji/rabbit-face", QRectF(12, 0, 104, 104));
    drawings.draw(painter, "emoji/open-book", QRectF(20, 62, 88, 66));
    // Paws over the top corners of the book, so that the rabbit holds it.
    painter.setPen(QPen(QColor(0x9b, 0x92, 0xa6), 2));
    painter.setBrush(QColor(0xe4, 0xde, 0xea));
    painter.drawEllipse(QRectF(24, 70, 20, 15));
    painter.drawEllipse(QRectF(84, 70, 20, 15));
    painter.end();
    return iconFile(image, IconDepth::TrueColour);
}

QByteArray pageWindowIcon(const DrawingLibrary &drawings)
{
    QImage image = transparentCanvas(largeIcon);
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(QPen(QColor(0x2f, 0x7f, 0xb0), 3));
    painter.setBrush(QColor(0x8f, 0xd0, 0xee));
    painter.drawEllipse(QRectF(4, 4, 120, 120));
    // The orange fish is mirrored to face the other way; the white one, drawn second, lies over it
    // where their 48 to 80 ranges overlap.
    drawings.draw(painter, "emoji/fish", QRectF(10, 12, 70, 70), koiColours(false), true);
    drawings.draw(painter, "emoji/fish", QRectF(48, 48, 70, 70), koiColours(true));
    painter.end();
    return iconFile(image, IconDepth::TrueColour);
}

QByteArray aboutWindowIcon()
{
    QImage image = transparentCanvas(smallIcon);
    QPainter painter(&image);
    prepare(painter);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 3.5, 29, 19), 7, 7);
    bubble.moveTo(7, 21);
    bubble.lineTo(5, 29);
    bubble.lineTo(14, 21);
    painter.setPen(QPen(QColor(0x1d, 0x3f, 0x8c), 1.5));
    painter.setBrush(Qt::white);
    // simplified merges the rounded rect and the tail into one outline, so no pen line crosses
    // where they join.
    painter.drawPath(bubble.simplified());
    // This is the family that main registers from its font file; the three symbols below sit in
    // adjoining cells across the bubble.
    QFont font(QStringLiteral("Comic Neue"));
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(0xd0, 0x20, 0x20));
    painter.drawText(QRectF(3, 4, 9, 17), Qt::AlignCenter, QStringLiteral("#"));
    painter.setPen(QColor(0x10, 0x80, 0x20));
    painter.drawText(QRectF(11, 4, 10, 17), Qt::AlignCenter, QStringLiteral("@"));
    painter.setPen(QColor(0x20, 0x40, 0xd0));
    painter.drawText(QRectF(20, 4, 9, 17), Qt::AlignCenter, QStringLiteral("!"));
    painter.end();
    return paletteIcon(image, IconDepth::Colours16);
}

QByteArray startGlyph(int scale)
{
    QImage image = transparentCanvas(smallIcon, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9a, 0x9a, 0x9a));
    // The grey shadow comes first, as the same peak moved 4 right and 4 down, then the red peak is
    // drawn over it.
    painter.drawPolygon(QPolygonF{{18, 7}, {31, 29}, {7, 29}});
    painter.setBrush(QColor(0x8b, 0x10, 0x10));
    painter.drawPolygon(QPolygonF{{14, 3}, {27, 25}, {1, 25}});
    painter.end();
    // The glyph is blended before the palette is chosen, so the palette is built from the colours
    // that end up in the file.
    return paletteIcon(onButtonFace(image), IconDepth::Colours16);
}

QByteArray speakerGlyph(int scale)
{
    // The speaker and both triangles use 256 colours, while the start and close glyphs use 16.
    return paletteIcon(onButtonFace(loudspeaker(scale)), IconDepth::Colours256);
}

QByteArray nextGlyph(int scale)
{
    return paletteIcon(onButtonFace(blueTriangle(true, scale)), IconDepth::Colours256);
}

QByteArray previousGlyph(int scale)
{
    return paletteIcon(onButtonFace(blueTriangle(false, scale)), IconDepth::Colours256);
}

QByteArray closeGlyph(int scale)
{
    QImage image = transparentCanvas(smallIcon, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    painter.setPen(QPen(QColor(0x8a, 0x10, 0x10), 1.2));
    painter.setBrush(QColor(0xe0, 0x28, 0x28));
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Two 12-pixel diagonals cross at (16, 16), the centre of the disc.
    painter.drawLine(QPointF(10, 10), QPointF(22, 22));
    painter.drawLine(QPointF(22, 10), QPointF(10, 22));
    painter.end();
    return paletteIcon(onButtonFace(image), IconDepth::Colours16);
}

} // namespace tivak::artwork
