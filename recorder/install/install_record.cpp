// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install_record.h"

#include "clip_saver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <span>

namespace tivak::recorder {

namespace {

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

QJsonArray array(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

QByteArray InstallRecord::checksumOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

InstallRecord InstallRecord::load(const QString &bookFolder)
{
    InstallRecord record;
    QFile file(QDir(bookFolder).filePath(QLatin1String(fileName)));
    if (!file.open(QIODevice::ReadOnly))
        return record;
    const QJsonObject clips = QJsonDocument::fromJson(file.readAll()).object()["clips"].toObject();
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        Clip &clip = record.clips_[it.key()];
        for (const QString &checksum : strings(entry["sha256"]))
            clip.checksums << checksum.toLatin1();
        clip.setAside = strings(entry["setAside"]);
    }
    return record;
}

bool InstallRecord::save(const QString &bookFolder, QString *failure) const
{
    const QString path = QDir(bookFolder).filePath(QLatin1String(fileName));
    if (clips_.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            if (failure)
                *failure = QStringLiteral("cannot remove %1").arg(path);
            return false;
        }
        return true;
    }
    QJsonObject clips;
    for (auto it = clips_.begin(); it != clips_.end(); ++it) {
        QStringList checksums;
        for (const QByteArray &checksum : it->checksums)
            checksums << QString::fromLatin1(checksum);
        clips[it.key()] =
            QJsonObject{{"sha256", array(checksums)}, {"setAside", array(it->setAside)}};
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{"what", "The family's recordings that tivak-recorder put into "
                                           "this folder, and what it set aside for them"},
                                  {"clips", clips}})
            .toJson();
    const SaveResult saved = ClipSaver::save(
        std::filesystem::path(path.toStdU16String()),
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), std::size_t(bytes.size())));
    if (!saved.isSaved() && failure)
        *failure =
            QStringLiteral("cannot write %1: %2").arg(path, QString::fromStdString(saved.detail));
    return saved.isSaved();
}

bool InstallRecord::wrote(const QString &name, const QByteArray &bytes) const
{
    const auto it = clips_.find(name);
    return it != clips_.end() && it->checksums.contains(checksumOf(bytes));
}

} // namespace tivak::recorder
