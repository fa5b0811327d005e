// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictures.h"

#include "picture_asset.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmapCache>

namespace tivak::pictures {

namespace {

// Room for every picture of the book at once, so that a screen created again finds its picture
// already decoded.
constexpr int cacheKilobytes = 64 * 1024;

QPixmap decoded(PictureRole role, bool doubleSize)
{
    if (QPixmapCache::cacheLimit() < cacheKilobytes)
        QPixmapCache::setCacheLimit(cacheKilobytes);
    const QString key = QStringLiteral("tivak-picture-%1%2")
                            .arg(static_cast<int>(role))
                            .arg(doubleSize ? "@2x" : "");
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const PictureAsset asset = doubleSize ? *doubleSizeAsset(role) : pictureAsset(role);
    picture.loadFromData(asset.bytes, asset.format == PictureFormat::Jpeg ? "JPG" : "ICO");
    if (doubleSize)
        picture.setDevicePixelRatio(2);
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

QPixmap pixmap(PictureRole role, qreal devicePixelRatio)
{
    const bool doubleSize = devicePixelRatio > 1 && doubleSizeAsset(role).has_value();
    return decoded(role, doubleSize);
}

QSize standardSize(PictureRole role)
{
    QBuffer file;
    file.setData(pictureAsset(role).bytes);
    file.open(QIODevice::ReadOnly);
    return QImageReader(&file).size();
}

QIcon icon(PictureRole role, qreal devicePixelRatio)
{
    const bool doubleSize = doubleSizeAsset(role).has_value();
    if (doubleSize && devicePixelRatio > 1)
        return QIcon(decoded(role, true));
    QIcon both(decoded(role, false));
    if (doubleSize)
        both.addPixmap(decoded(role, true));
    return both;
}

} // namespace tivak::pictures
