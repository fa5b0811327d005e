// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "catalogue.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <string_view>

// The book's clip names and the bytes of clip files, for the tests that put sets in and take
// them out.
namespace tivak::test {

// Every clip the book plays, by name, in the book's order.
inline QStringList allClips()
{
    QStringList clips;
    for (int index = 0; index < catalogue::clipCount; ++index) {
        const std::string_view clip = catalogue::clipAt(index);
        clips << QString::fromUtf8(clip.data(), qsizetype(clip.size()));
    }
    return clips;
}

// A file's bytes; none when it cannot be read.
inline QByteArray bytesOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline bool write(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace tivak::test
