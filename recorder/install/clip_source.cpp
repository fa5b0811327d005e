// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clip_source.h"

#include <QFile>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tivak::recorder {

#ifdef _WIN32

unsigned int ClipSource::askingUser()
{
    return 0;
}

ClipSource ClipSource::read(const QString &folder, const QString &name, unsigned int)
{
    ClipSource source;
    const std::wstring path = (folder + '\\' + name).toStdWString();
    // A reparse point (a symbolic link or a junction) is opened as itself, never followed.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            source.absent_ = true;
        else
            source.refusal_ = QStringLiteral("cannot be opened (Windows error %1)").arg(error);
        return source;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (!GetFileInformationByHandle(file, &information) || !GetFileSizeEx(file, &size)) {
        source.refusal_ = QStringLiteral("cannot be read");
    } else if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        source.refusal_ = QStringLiteral("is a link to another file");
    } else if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ||
               GetFileType(file) != FILE_TYPE_DISK) {
        source.refusal_ = QStringLiteral("is not a file");
    } else if (size.QuadPart > largestClip) {
        source.refusal_ = QStringLiteral("is far too large for a clip");
    } else {
        source.bytes_.resize(qsizetype(size.QuadPart));
        DWORD done = 0;
        if (!ReadFile(file, source.bytes_.data(), DWORD(size.QuadPart), &done, nullptr) ||
            done != DWORD(size.QuadPart)) {
            source.bytes_.clear();
            source.refusal_ = QStringLiteral("cannot be read");
        }
    }
    CloseHandle(file);
    return source;
}

#else

unsigned int ClipSource::askingUser()
{
    // pkexec says who asked; run directly, the helper reads its own user's files.
    if (const char *asking = std::getenv("PKEXEC_UID"); asking && geteuid() == 0) {
        bool ok = false;
        const uint uid = QByteArray(asking).toUInt(&ok);
        if (ok)
            return uid;
    }
    return getuid();
}

ClipSource ClipSource::read(const QString &folder, const QString &name, unsigned int owner)
{
    ClipSource source;
    const int directory =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        source.refusal_ = QStringLiteral("cannot be read: the folder %1 cannot be opened (%2)")
                              .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return source;
    }
    const int file = ::openat(directory, QFile::encodeName(name).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int openError = errno;
    ::close(directory);
    if (file < 0) {
        if (openError == ENOENT)
            source.absent_ = true;
        else if (openError == ELOOP)
            source.refusal_ = QStringLiteral("is a symbolic link, not a recording");
        else
            source.refusal_ = QStringLiteral("cannot be opened (%1)")
                                  .arg(QString::fromLocal8Bit(std::strerror(openError)));
        return source;
    }
    struct stat status = {};
    if (::fstat(file, &status) != 0) {
        source.refusal_ = QStringLiteral("cannot be read");
    } else if (!S_ISREG(status.st_mode)) {
        source.refusal_ = QStringLiteral("is not a file");
    } else if (status.st_uid != owner) {
        source.refusal_ = QStringLiteral("belongs to someone else");
    } else if (status.st_size > largestClip) {
        source.refusal_ = QStringLiteral("is far too large for a clip");
    } else {
        QFile in;
        if (!in.open(file, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            source.refusal_ = QStringLiteral("cannot be read");
        } else {
            source.bytes_ = in.read(largestClip + 1);
            if (source.bytes_.size() > largestClip) {
                source.bytes_.clear();
                source.refusal_ = QStringLiteral("is far too large for a clip");
            }
        }
    }
    ::close(file);
    return source;
}

#endif

} // namespace tivak::recorder
