// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tivak::recorder {

// What the recorder has put into the book's folder, kept in that folder under a name the book
// never looks for: for each clip, the checksums (SHA-256) of the recordings it wrote under the
// clip's name, and how it set aside what was there before ("diverted" by dpkg-divert, or
// "renamed:" to another name, oldest first). Taking the set out removes only a file whose bytes
// match one of its checksums, and brings back what was set aside. Each change is written
// before it is made, so that a crash midway never leaves a file of ours unknown.
class InstallRecord
{
public:
    static constexpr const char *fileName = "tivak-recorder-set.json";
    static constexpr const char *diverted = "diverted";
    static constexpr const char *renamedPrefix = "renamed:";

    struct Clip
    {
        QList<QByteArray> checksums; // hex SHA-256 of what the recorder wrote
        QStringList setAside;
    };

    // The record in a book folder; empty when there is none or it cannot be read.
    static InstallRecord load(const QString &bookFolder);
    // Writes it whole in place of the old one; removes it when it is empty.
    bool save(const QString &bookFolder, QString *failure = nullptr) const;

    static QByteArray checksumOf(const QByteArray &bytes);

    bool isEmpty() const { return clips_.isEmpty(); }
    const QMap<QString, Clip> &clips() const { return clips_; }
    Clip &clip(const QString &name) { return clips_[name]; }
    void forget(const QString &name) { clips_.remove(name); }
    // Whether the bytes are a recording the recorder wrote under that name.
    bool wrote(const QString &name, const QByteArray &bytes) const;

private:
    QMap<QString, Clip> clips_;
};

} // namespace tivak::recorder
