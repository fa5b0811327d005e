// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "set_scanner.h"

#include "catalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivak::recorder {

namespace cat = tivak::catalogue;

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QByteArray checksumOf(const QString &file)
{
    QFile in(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!in.open(QIODevice::ReadOnly) || !hash.addData(&in))
        return {};
    return hash.result();
}

bool sameBytes(const QString &a, const QString &b)
{
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    const QByteArray first = checksumOf(a);
    return !first.isEmpty() && first == checksumOf(b);
}

} // namespace

SetScanner::SetScanner(SetLocations locations, const ClipMeasurer &measurer)
    : locations_(std::move(locations)), measurer_(measurer)
{}

QList<SetEntry> SetScanner::names()
{
    const auto named = [](QString clip, QString animal) {
        SetEntry entry;
        entry.clip = std::move(clip);
        entry.animal = std::move(animal);
        return entry;
    };
    QList<SetEntry> entries;
    entries.append(named(fromView(cat::introClip()), QStringLiteral("intro tune")));
    for (int page = 1; page <= cat::pageCount; ++page)
        for (const cat::HotspotEntry &hotspot : cat::hotspots(page))
            entries.append(named(fromView(hotspot.clip), fromView(hotspot.animal)));
    return entries;
}

SetEntry SetScanner::scan(int clipIndex) const
{
    SetEntry entry = names().at(clipIndex);
    // The family's folder is the recorder's own: its names are exactly the book's.
    const QString family = QDir(locations_.familyFolder).filePath(entry.clip);
    if (QFileInfo(family).isFile()) {
        entry.familyFile = family;
        entry.familyFacts = measurer_.measure(family);
    }
    const std::string clip = entry.clip.toStdString();
    for (int folder = 0; folder < BookFolders::count; ++folder) {
        const std::optional<QString> file = locations_.book.find(folder, clip);
        if (!file)
            continue;
        BookCopy copy;
        copy.folder = folder;
        copy.file = *file;
        copy.facts = measurer_.measure(*file);
        copy.isFamilys = entry.isRecorded() && sameBytes(*file, family);
        entry.inBook.append(copy);
    }
    return entry;
}

QList<SetEntry> SetScanner::scan() const
{
    QList<SetEntry> entries;
    for (int index = 0; index < cat::clipCount; ++index)
        entries.append(scan(index));
    return entries;
}

} // namespace tivak::recorder
