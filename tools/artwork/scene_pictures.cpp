// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scene_pictures.h"

#include "animal_art.h"
#include "drawing_library.h"
#include "name_lettering.h"
#include "picture_text.h"

#include <QPainter>
#include <QPainterPath>

namespace tivak::artwork {
namespace {

// A white picture of the given size in standard pixels, scale device pixels to each of them.
QImage canvas(QSize size, int scale)
{
    // Multiplying the size by the scale gives the device pixels: the start picture's 874×559 at
    // scale 2 becomes 1748×1118. The format has no alpha, so the white fill is the whole
    // background.
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Everything is drawn in standard pixels, whatever the scale of the picture.
void prepare(QPainter &painter, int scale)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // This must come before any drawing, since the transform applies only to later calls. At scale
    // 2 a rect 90 standard pixels wide then covers 180 device pixels.
    painter.scale(scale, scale);
}

// The sky runs from the top down to the horizon and the sea from the horizon to the bottom. The
// wave positions are fixed coordinates, so they only suit a picture of the start picture's size.
void drawSkyAndSea(QPainter &painter, QSizeF size, qreal horizon)
{
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(0x7c, 0xc8, 0xf5));
    sky.setColorAt(1, QColor(0xd8, 0xf0, 0xff));
    painter.fillRect(QRectF(0, 0, size.width(), horizon), sky);
    QLinearGradient sea(0, horizon, 0, size.height());
    sea.setColorAt(0, QColor(0x5a, 0xb8, 0xe6));
    sea.setColorAt(1, QColor(0x23, 0x7a, 0xbf));
    painter.fillRect(QRectF(0, horizon, size.width(), size.height() - horizon), sea);
    painter.setPen(QPen(QColor(0xbf, 0xe6, 0xfa), 3, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF &wave : {QPointF(40, 372), QPointF(790, 380), QPointF(70, 520),
                                QPointF(760, 530), QPointF(150, 450), QPointF(700, 470)}) {
        // Arc angles are in sixteenths of a degree, so 180 * 16 draws the upper half of each
        // ellipse. The second arc is shifted 24 along its 26 width, so the two humps overlap by 2
        // pixels.
        painter.drawArc(QRectF(wave, QSizeF(26, 12)), 0, 180 * 16);
        painter.drawArc(QRectF(wave + QPointF(24, 0), QSizeF(26, 12)), 0, 180 * 16);
    }
}

void drawIsland(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf0, 0xd3, 0x96));
    // The grass ellipse (x 100–780, y 345–475) is drawn over this sand ellipse (x 70–810, y
    // 350–515), so a rim of sand shows at the sides and below.
    painter.drawEllipse(QRectF(70, 350, 740, 165));
    painter.setBrush(QColor(0x76, 0xbf, 0x4c));
    painter.drawEllipse(QRectF(100, 345, 680, 130));
}

void drawSign(QPainter &painter)
{
    const QColor bark(0x7a, 0x4a, 0x24);
    painter.setPen(QPen(bark.darker(130), 2));
    painter.setBrush(bark);
    // The posts come before the board: they start at y 250, and the board, spanning 140–280,
    // covers their tops.
    painter.drawRect(QRectF(330, 250, 22, 170));
    painter.drawRect(QRectF(520, 250, 22, 170));
    const QRectF board(262, 140, 350, 140);
    painter.setBrush(QColor(0xc2, 0x84, 0x4c));
    painter.setPen(QPen(QColor(0x6b, 0x3e, 0x1c), 5));
    painter.drawRoundedRect(board, 14, 14);
    // Planks, and a few knots in the wood.
    painter.setPen(QPen(QColor(0x9c, 0x62, 0x32), 2));
    for (qreal y : {186.0, 233.0})
        painter.drawLine(QPointF(board.left() + 5, y), QPointF(board.right() - 5, y));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(285, 155, 16, 9));
    painter.drawEllipse(QRectF(570, 250, 14, 8));
    QPainterPath title;
    const QFont font = letteringFont(112);
    title.addText(0, 0, font, QStringLiteral("tîvak"));
    const QRectF bounds = title.boundingRect();
    // The path is built at the origin and then moved so that the centre of its bounding box lies
    // on the board's centre.
    title.translate(board.center() - bounds.center());
    painter.setPen(QPen(QColor(0x4a, 0x26, 0x0c), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The outline is stroked 6 wide first, and the fill drawn after it covers the stroke's inner
    // half. That leaves a dark rim of about 3 pixels around each letter; the reverse order would
    // hide the rim's inner edge instead.
    painter.drawPath(title);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xf3, 0xd6));
    painter.drawPath(title);
}

void drawLines(QPainter &painter, const QStringList &lines, qreal top, qreal pixelSize,
               qreal centreX)
{
    // Each line advances the top by 1.3 times the lettering size, so 27-pixel lettering steps 35.1
    // per line. Every line is centred on centreX by its own measured width.
    const qreal lineHeight = pixelSize * 1.3;
    for (const QString &line : lines) {
        const QSizeF size = letteringSize(line, pixelSize);
        drawLettering(painter, line,
                      QRectF(centreX - size.width() / 2, top, size.width(), lineHeight), pixelSize,
                      QColor(0xe5, 0x38, 0x3b), -1);
        top += lineHeight;
    }
}

QString text(std::string_view utf8)
{
    // The length is passed explicitly, so the view needs no terminating null.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The count comes from the array's type, and the lines keep their order.
template <std::size_t count> QStringList lines(const std::array<std::string_view, count> &utf8)
{
    QStringList all;
    for (std::string_view line : utf8)
        all << text(line);
    return all;
}

} // namespace

// The order of the draw calls is the stacking order: sky and sea, clouds, island, trees, the sign,
// and then the animals in front of it all.
QImage startPicture(const DrawingLibrary &drawings, int scale)
{
    const QSize size(874, 559);
    QImage image = canvas(size, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    drawSkyAndSea(painter, size, 330);
    drawings.draw(painter, "emoji/sun-with-face", QRectF(760, 18, 90, 90));
    drawings.draw(painter, "emoji/cloud", QRectF(40, 20, 110, 110));
    drawings.draw(painter, "emoji/cloud", QRectF(620, 40, 80, 80));
    drawIsland(painter);
    drawings.draw(painter, "emoji/palm-tree", QRectF(118, 205, 150, 150));
    drawings.draw(painter, "emoji/deciduous-tree", QRectF(600, 200, 150, 150));
    drawings.draw(painter, "emoji/evergreen-tree", QRectF(705, 230, 120, 120));
    drawings.draw(painter, "emoji/deciduous-tree", QRectF(215, 250, 110, 110));
    drawSign(painter);
    drawings.draw(painter, "emoji/giraffe", QRectF(60, 220, 200, 200));
    drawings.draw(painter, "emoji/lion", QRectF(225, 350, 115, 115));
    drawings.draw(painter, "emoji/bear", QRectF(530, 350, 115, 115));
    drawings.draw(painter, "emoji/elephant", QRectF(640, 290, 165, 165));
    drawings.draw(painter, "emoji/monkey", QRectF(560, 82, 100, 100), {}, true);
    painter.end();
    return image;
}

QImage creditsPicture(int scale)
{
    QImage image = canvas({829, 464}, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    const qreal centreX = 415;
    // The 300-wide title box is centred on 415, about half of the 829 width. The lines below are
    // centred on 330 instead.
    drawLettering(painter, text(picture_text::creditsTitle), QRectF(centreX - 150, 10, 300, 110),
                  96, QColor(0x1e, 0x88, 0xe5), 1);
    drawLines(painter, lines(picture_text::creditsAbout), 140, 27, 330);
    // The credit lines start at 240 with 21-pixel lettering, below the 27-pixel lines about the
    // book that start at 140.
    drawLines(painter, lines(picture_text::creditLines), 240, 21, 330);
    painter.end();
    return image;
}

QImage farmGroupPicture(const DrawingLibrary &drawings, int scale)
{
    QImage image = canvas({626, 595}, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xc9, 0xec, 0xa8));
    // The green ellipse is drawn first, so the animals' lower rows stand on it rather than behind
    // it.
    painter.drawEllipse(QRectF(10, 300, 606, 280));
    drawings.draw(painter, "emoji/horse", QRectF(10, 20, 210, 210));
    drawings.draw(painter, "emoji/cow", QRectF(210, 10, 210, 210));
    drawings.draw(painter, "emoji/donkey", QRectF(410, 20, 205, 205), {}, true);
    drawings.draw(painter, "emoji/ewe", QRectF(30, 215, 180, 180));
    drawings.draw(painter, "emoji/rooster", QRectF(225, 205, 180, 180));
    drawings.draw(painter, "emoji/duck", QRectF(420, 215, 170, 170), {}, true);
    drawings.draw(painter, "emoji/cat", QRectF(40, 395, 170, 170));
    drawings.draw(painter, "emoji/baby-chick", QRectF(245, 420, 140, 140));
    drawings.draw(painter, "emoji/rabbit", QRectF(415, 395, 170, 170), {}, true);
    painter.end();
    return image;
}

QImage farmyardPicture(const DrawingLibrary &drawings, int scale)
{
    QImage image = canvas({626, 463}, scale);
    QPainter painter(&image);
    prepare(painter, scale);
    // The sky covers y 0–230 and the grass covers 230–463, so together they fill the whole 463
    // height.
    painter.fillRect(QRectF(0, 0, 626, 230), QColor(0xcf, 0xec, 0xfc));
    painter.fillRect(QRectF(0, 230, 626, 233), QColor(0x8c, 0xcf, 0x5a));
    // Round hay bales at the back, each with the spiral of its rolled end.
    for (const QRectF &bale : {QRectF(20, 120, 130, 130), QRectF(130, 150, 110, 110)}) {
        painter.setPen(QPen(QColor(0xb0, 0x80, 0x20), 3));
        painter.setBrush(QColor(0xf2, 0xc8, 0x4b));
        painter.drawEllipse(bale);
        painter.setBrush(Qt::NoBrush);
        // Each inner ring is inset by a share of each side. For the 130 bale, 0.18 gives an inset
        // of 23.4 and a ring 83.2 wide, and 0.33 gives an inset of 42.9 and a ring 44.2 wide.
        for (qreal inset : {0.18, 0.33})
            painter.drawEllipse(bale.adjusted(bale.width() * inset, bale.height() * inset,
                                              -bale.width() * inset, -bale.height() * inset));
    }
    // A wooden fence along the yard.
    painter.setPen(QPen(QColor(0x6b, 0x45, 0x22), 2));
    painter.setBrush(QColor(0xb8, 0x7f, 0x4a));
    painter.drawRect(QRectF(230, 175, 396, 14));
    painter.drawRect(QRectF(230, 215, 396, 14));
    // The posts are drawn after the rails, so they stand over them. They fall at x 245, 300 and so
    // on up to 575, seven posts in all.
    for (qreal x = 245; x < 626; x += 55)
        painter.drawRect(QRectF(x, 160, 16, 95));
    // The animals come after the fence, so they stand in front of it.
    drawings.draw(painter, "emoji/cow", QRectF(250, 120, 200, 200));
    drawings.draw(painter, "emoji/pig", QRectF(440, 200, 170, 170), {}, true);
    const AnimalArt hen = animalArt("hen");
    // The hen's drawing and edits come from animalArt, so it looks like the pages' hen. Its
    // mirrored flag is not applied here.
    drawings.draw(painter, hen.drawing, QRectF(30, 270, 140, 140), hen.edits);
    drawings.draw(painter, "emoji/chicken", QRectF(160, 300, 120, 120), {}, true);
    drawings.draw(painter, "emoji/baby-chick", QRectF(290, 360, 70, 70));
    drawings.draw(painter, "emoji/baby-chick", QRectF(350, 380, 60, 60), {}, true);
    drawings.draw(painter, "emoji/hatching-chick", QRectF(410, 375, 65, 65));
    painter.end();
    return image;
}

} // namespace tivak::artwork
