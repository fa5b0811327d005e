// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace tivak::recorder {

// A clip read from the family's folder by the privileged helper, which must never be made to read
// what the family could not: the file is opened without following a symbolic link, without
// waiting on a pipe or a device, and taken only when it is a regular file of the family's own
// (owned by the user who asked) and no larger than any clip can be. What is checked is what was
// read: the helper uses these bytes, never the path again.
class ClipSource
{
public:
    static constexpr qint64 largestClip = 64 * 1024 * 1024;

    // The user whose files may be read: the one who asked for the helper through pkexec
    // (PKEXEC_UID), else the one running it. Unused on Windows.
    static unsigned int askingUser();

    // Reads folder/name. Absent is not a refusal: that clip is not recorded.
    static ClipSource read(const QString &folder, const QString &name, unsigned int owner);

    bool isAbsent() const { return absent_; }
    bool isRefused() const { return !refusal_.isEmpty(); }
    // Why it was not taken, in words: "is a symbolic link", "is not yours", ...
    const QString &refusal() const { return refusal_; }
    const QByteArray &bytes() const { return bytes_; }

private:
    bool absent_ = false;
    QString refusal_;
    QByteArray bytes_;
};

} // namespace tivak::recorder
