// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picture_role.h"
#include "rect.h"

#include <QLabel>

namespace tivak {

// A picture on a screen: at its natural size from the rect's top-left corner, or stretched to fill
// the rect. It takes neither input nor focus. On a sharp screen it shows the double-size picture.
// It holds its decoded picture only while shown.
// Screen readers know it by the words the picture table has for it, if any.
class ImageControl : public QLabel
{
    Q_OBJECT

public:
    ImageControl(QWidget *parent, const QString &name, PictureRole role, const Rect &rect,
                 bool stretch);

    PictureRole role() const { return role_; }
    bool stretched() const { return stretch_; }

    // Takes its place for a screen laid out at the given dots per inch.
    void layOut(double dpi);

protected:
    bool event(QEvent *event) override;

private:
    QSize devicePixels() const;
    bool holdsPictureForScreen() const;
    void showPictureForScreen();

    PictureRole role_;
    Rect rect_;
    bool stretch_;
};

} // namespace tivak
