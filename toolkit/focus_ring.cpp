// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "focus_ring.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace tivak {

FocusRing::FocusRing(QObject *parent) : QObject(parent) {}

QColor FocusRing::colour()
{
    // A deep blue: more than six times the brightness contrast of white pages and grey button
    // faces.
    return {0x00, 0x4a, 0xd0};
}

void FocusRing::paint(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour(), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const qreal inset = width / 2.0;
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset), 2, 2);
}

void FocusRing::putOn(QAbstractButton *button)
{
    button->installEventFilter(new FocusRing(button));
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (event->type() != QEvent::Paint || !button || !button->hasFocus())
        return false;
    // The button's own painting first, handed the event directly (not through the filters
    // again); the ring on top.
    static_cast<QObject *>(button)->event(event);
    paint(button);
    return true;
}

} // namespace tivak
