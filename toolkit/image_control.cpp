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
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        // Once shown, or on another screen, the picture may be missing or need its other size.
        showPictureForScreen();
        break;
    case QEvent::Resize:
        if (stretch_)
            showPictureForScreen();
        break;
    case QEvent::Hide:
        // A decoded picture takes a few megabytes and decodes again in a couple of milliseconds:
        // a hidden screen holds none.
        clear();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

QSize ImageControl::devicePixels() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

bool ImageControl::holdsPictureForScreen() const
{
    const QPixmap held = pixmap();
    if (held.isNull())
        return false;
    if (stretch_)
        return held.size() == devicePixels();
    return held.devicePixelRatio() == pictures::pictureRatio(role_, devicePixelRatioF());
}

void ImageControl::showPictureForScreen()
{
    if (!isVisible() || holdsPictureForScreen())
        return;
    QPixmap picture = pictures::pixmap(role_, devicePixelRatioF());
    if (stretch_) {
        // Stretched once to the control's device pixels, as the label would on each change,
        // and only that is kept: the about box's farm pictures are shown at a fraction of
        // their pixels.
        picture = QPixmap::fromImage(picture.toImage().scaled(devicePixels(), Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation));
        picture.setDevicePixelRatio(devicePixelRatioF());
    }
    setPixmap(picture);
}

} // namespace tivak
