// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictures.h"

#include "picture_asset.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmapCache>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tivak::pictures {

namespace {

// A reader of the asset's own format only. Left to find the reader for a format, Qt asks each
// image plugin in turn whether it reads it, and so loads them all, the SVG one with Qt's SVG
// library, for pictures that are only ever JPEG or ICO.
struct AssetReader
{
    explicit AssetReader(const PictureAsset &asset)
        : reader(&file, asset.format == PictureFormat::Jpeg ? "jpeg" : "ico")
    {
        file.setData(asset.bytes);
        file.open(QIODevice::ReadOnly);
        reader.setAutoDetectImageFormat(false);
    }

    QBuffer file;
    QImageReader reader;
};

QPixmap decoded(PictureRole role, bool doubleSize)
{
    const PictureAsset asset = doubleSize ? *doubleSizeAsset(role) : pictureAsset(role);
    QPixmap picture = QPixmap::fromImage(AssetReader(asset).reader.read());
    if (doubleSize)
        picture.setDevicePixelRatio(2);
    return picture;
}

bool doubleSizeFor(PictureRole role, qreal devicePixelRatio)
{
    return devicePixelRatio > 1 && doubleSizeAsset(role).has_value();
}

// An icon's picture, decoded once: the same few glyphs and window icons are on every screen.
QPixmap iconPixmap(PictureRole role, bool doubleSize)
{
    const QString key =
        QStringLiteral("tivak-icon-%1%2").arg(static_cast<int>(role)).arg(doubleSize ? "@2x" : "");
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = decoded(role, doubleSize);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

} // namespace

QPixmap pixmap(PictureRole role, qreal devicePixelRatio)
{
    return decoded(role, doubleSizeFor(role, devicePixelRatio));
}

qreal pictureRatio(PictureRole role, qreal devicePixelRatio)
{
    return doubleSizeFor(role, devicePixelRatio) ? 2 : 1;
}

void giveBackWhatIsLetGo()
{
#ifdef __GLIBC__
    // A decoded picture takes megabytes. Above a fixed threshold each has memory of its own,
    // unmapped when let go; glibc's sliding threshold would soon put them in the heap, where the
    // holes they leave are seldom given back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

QSize standardSize(PictureRole role)
{
    return AssetReader(pictureAsset(role)).reader.size();
}

QIcon icon(PictureRole role, qreal devicePixelRatio)
{
    const bool doubleSize = doubleSizeAsset(role).has_value();
    if (doubleSize && devicePixelRatio > 1)
        return QIcon(iconPixmap(role, true));
    QIcon both(iconPixmap(role, false));
    if (doubleSize)
        both.addPixmap(iconPixmap(role, true));
    return both;
}

} // namespace tivak::pictures
