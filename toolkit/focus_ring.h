// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QObject>

class QAbstractButton;
class QWidget;

namespace tivak {

// The ring that the button with the keyboard focus wears, on every window of the book: thick and
// in a strong colour, plain to see for a child, where a style draws a thin outline at most.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    static QColor colour();
    static constexpr int width = 3; // pixels

    // Paints the ring on the widget's own edge, inside it, where it hides nothing of its face.
    static void paint(QWidget *widget);

    // Makes a button that Qt's style draws (a message box's) wear the ring while it has the focus,
    // painted over the button once it has painted itself.
    static void putOn(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);
};

} // namespace tivak
