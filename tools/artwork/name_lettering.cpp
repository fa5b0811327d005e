// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "name_lettering.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace tivak::artwork {
namespace {

QColor inkColour()
{
    return {0x2b, 0x2b, 0x35};
}

} // namespace

QFont letteringFont(qreal pixelSize)
{
    QFont font(QStringLiteral("Comic Neue"));
    font.setBold(true);
    // The size is rounded to whole pixels, so 13.5 becomes 14; letteringSize and drawLettering
    // both measure with this same font.
    font.setPixelSize(qRound(pixelSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QSizeF letteringSize(const QString &text, qreal pixelSize)
{
    const QFontMetricsF metrics(letteringFont(pixelSize));
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void drawLettering(QPainter &painter, const QString &text, const QRectF &box, qreal pixelSize,
                   const QColor &accent, qsizetype accentIndex)
{
    QTextLayout layout(text, letteringFont(pixelSize));
    // An index out of range, negative included, leaves every letter in ink.
    if (accentIndex >= 0 && accentIndex < text.size()) {
        QTextCharFormat accented;
        accented.setForeground(accent);
        layout.setFormats({{static_cast<int>(accentIndex), 1, accented}});
    }
    layout.beginLayout();
    // Only one line is made and no width is set, so the text never wraps.
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QSizeF size(line.naturalTextWidth(), line.height());
    // The line is centred on the box by its natural width and height; text larger than the box
    // spills past it equally on both sides.
    const QPointF topLeft(box.center().x() - size.width() / 2,
                          box.center().y() - size.height() / 2);
    painter.save();
    // The pen colours every letter that the accent format does not.
    painter.setPen(inkColour());
    line.draw(&painter, topLeft);
    painter.restore();
}

} // namespace tivak::artwork
