// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picture_role.h"
#include "rect.h"

#include <QFont>
#include <QToolButton>

namespace tivak {

// A push button showing a glyph centred, with an optional caption beneath it in its own font.
// It takes the keyboard focus; Space, Enter or Return press it as the mouse does. The button that
// has the focus wears the book's focus ring (FocusRing) from the moment its window opens. On a
// sharp screen it shows the double-size glyph.
class GraphicalButton : public QToolButton
{
    Q_OBJECT

public:
    GraphicalButton(QWidget *parent, const QString &name, PictureRole glyph, const Rect &rect,
                    const QString &caption = {}, const QFont &captionFont = {});

    PictureRole glyph() const { return glyph_; }

    // Takes its place for a screen laid out at the given dots per inch; on a screen laid out
    // smaller than the standard size, the caption shrinks with it.
    void layOut(double dpi);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showGlyphForScreen();
    void paintFaceAndGlyph();

    PictureRole glyph_;
    Rect rect_;
    QFont captionFont_;
    bool sharpGlyph_ = false; // the glyph shown is the one for sharp screens
};

} // namespace tivak
