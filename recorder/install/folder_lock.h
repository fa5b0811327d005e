// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tivak::recorder {

// Holds a folder for one helper at a time, for as long as it lives: two installs or removals at
// once would each read the install record before the other wrote it. An exclusive flock on the
// folder itself on Linux; on Windows, where UAC asks first, none is taken.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isHeld() const { return held_; }

private:
    int descriptor_ = -1;
    bool held_ = false;
};

} // namespace tivak::recorder
