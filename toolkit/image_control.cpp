// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "image_control.h"

#include "picture_text.h"
#include "pictures.h"
#include "twips.h"

#include <QEvent>

namespace tivak {

ImageControl::ImageControl(QWidget *parent, const QString &name, PictureRole role, const Rect &rect,
                           bool stretch)
    : QLabel(parent), role_(role), rect_(rect), stretch_(stretch)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setScaledContents(true); // scales only when the screen is laid out at another size
    // What the picture shows, for screen readers.
    const picture_text::Words words = picture_text::wordsFor(role);
    setAccessibleName(QString::fromUtf8(words.name.data(), qsizetype(words.name.size())));
    setAccessibleDescription(
        QString::fromUtf8(words.description.data(), qsizetype(words.description.size())));
    showPictureForScreen();
    layOut(twips::logicalDpi(parent));
}

void ImageControl::layOut(double dpi)
{
    QRect area = twips::toPixels(rect_, dpi);
    if (!stretch_) {
        area.setSize(twips::naturalSize(pictures::standardSize(role_), dpi));
    }
    setGeometry(area);
}

bool ImageControl::event(QEvent *event)
{
    // On another screen, or once shown on its screen, the picture may need its other size.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        showPictureForScreen();
    return QLabel::event(event);
}

void ImageControl::showPictureForScreen()
{
    const QPixmap picture = pictures::pixmap(role_, devicePixelRatioF());
    if (picture.cacheKey() != pixmap().cacheKey())
        setPixmap(picture);
}

} // namespace tivak
