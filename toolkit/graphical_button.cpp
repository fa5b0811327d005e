// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphical_button.h"

#include "pictures.h"
#include "twips.h"

#include <QKeyEvent>
#include <QPainter>

namespace tivak {

namespace {
constexpr int glyphTwips = 480; // the glyphs are 32 pixels square
}

GraphicalButton::GraphicalButton(QWidget *parent, const QString &name, PictureRole glyph,
                                 const Rect &rect, const QString &caption, const QFont &captionFont)
    : QToolButton(parent), glyph_(glyph), rect_(rect), captionFont_(captionFont)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(false);
    setIcon(pictures::icon(glyph));
    if (caption.isEmpty()) {
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setText(caption);
        setFont(captionFont_);
    }
    layOut(twips::logicalDpi(parent));
}

void GraphicalButton::layOut(double dpi)
{
    setGeometry(twips::toPixels(rect_, dpi));
    const int glyphPixels = twips::toPixels(glyphTwips, dpi);
    setIconSize({glyphPixels, glyphPixels});
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
        QFont font = captionFont_;
        const double scale = dpi / twips::logicalDpi(this);
        if (scale < 1)
            font.setPointSizeF(font.pointSizeF() * scale);
        setFont(font);
    }
}

QColor GraphicalButton::focusRingColour()
{
    // A deep blue: more than six times the brightness contrast of white pages and grey button
    // faces.
    return {0x00, 0x4a, 0xd0};
}

void GraphicalButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void GraphicalButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    // The ring lies on the button's own edge, inside it, where it hides nothing of the glyph.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(focusRingColour(), focusRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const qreal inset = focusRingWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 2, 2);
}

} // namespace tivak
