// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "folder_lock.h"

#include <QFile>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tivak::recorder {

#ifdef _WIN32

FolderLock::FolderLock(const QString &) : held_(true) {}

FolderLock::~FolderLock() = default;

#else

FolderLock::FolderLock(const QString &folder)
{
    descriptor_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    held_ = descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX) == 0;
}

FolderLock::~FolderLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

#endif

} // namespace tivak::recorder
