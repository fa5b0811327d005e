// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphical_button.h"

#include "focus_ring.h"
#include "pictures.h"
#include "twips.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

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

bool GraphicalButton::event(QEvent *event)
{
    // On another screen, or once shown on its screen, the glyph may need its other size.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        showGlyphForScreen();
    return QToolButton::event(event);
}

void GraphicalButton::showGlyphForScreen()
{
    const bool sharp = devicePixelRatioF() > 1;
    if (sharp != sharpGlyph_) {
        sharpGlyph_ = sharp;
        setIcon(pictures::icon(glyph_, devicePixelRatioF()));
    }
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
    if (toolButtonStyle() == Qt::ToolButtonIconOnly)
        paintFaceAndGlyph();
    else
        QToolButton::paintEvent(event);
    if (hasFocus())
        FocusRing::paint(this);
}

void GraphicalButton::paintFaceAndGlyph()
{
    // The glyph is shown centred at its own size, as the picture of a graphical button is, even
    // where the face's frame leaves it less room: Qt would shrink it, and blur it. Its see-through
    // margin keeps the frame in sight.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    QRect glyph(QPoint(), iconSize());
    glyph.moveCenter(rect().center());
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        glyph.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    icon().paint(&painter, glyph, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace tivak
