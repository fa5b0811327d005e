// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "book_folders.h"

#include "media_root.h"

#include <QDir>
#include <QFileInfo>

#ifndef _WIN32
#include "clip_lookup.h"
#endif

namespace tivak::recorder {

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

#ifdef _WIN32

BookFolders BookFolders::installed()
{
    return {};
}

QString BookFolders::folder(int index) const
{
    return fromView(mediaRoots.at(std::size_t(index)));
}

std::optional<QString> BookFolders::find(int index, std::string_view clip) const
{
    // Windows itself matches names ignoring letter case, as the book's player does.
    const QString file = fromView(clipPath(std::size_t(index), clip));
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    return file;
}

#else

BookFolders::BookFolders(LinuxFolders folders) : folders_(std::move(folders)) {}

BookFolders BookFolders::installed()
{
    return BookFolders(installedLinuxFolders());
}

QString BookFolders::folder(int index) const
{
    if (index == 0)
        return QDir::cleanPath(QString::fromStdString(folders_.bookData.string()));
    // "C:\Program files (x86)\Tivak\" is /mnt/c/Program files (x86)/Tivak, as WSL shows it.
    QString windowsFolder = fromView(mediaRoots.at(std::size_t(index)));
    const QChar drive = windowsFolder.at(0).toLower();
    windowsFolder = windowsFolder.mid(3).replace('\\', '/');
    return QDir::cleanPath(QString::fromStdString(folders_.driveMounts.string()) + '/' + drive +
                           '/' + windowsFolder);
}

std::optional<QString> BookFolders::find(int index, std::string_view clip) const
{
    const std::optional<std::filesystem::path> file =
        lookupIn(folders_)(clipPath(std::size_t(index), clip));
    if (!file)
        return std::nullopt;
    return QString::fromStdString(file->string());
}

#endif

} // namespace tivak::recorder
