// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>

namespace tivak::recorder {

// Debian's own way of putting a file of one's own in the place of a packaged one: a local
// diversion, which makes dpkg unpack, upgrade and remove the package's file under another name
// ("<clip>.distrib") and leave the one in its place alone.
class DpkgDiversion
{
public:
    static constexpr const char *suffix = ".distrib";

    // On a system whose packages dpkg manages; none elsewhere.
    static std::optional<DpkgDiversion> find();

    // Whether a local diversion of the path is in place.
    bool isDiverted(const QString &path) const;
    // Whether an installed package holds a file at the path.
    bool isPackaged(const QString &path) const;
    // Diverts the path, renaming a packaged file there to the diverted name.
    bool divert(const QString &path, QString *failure) const;
    // Takes the diversion away, renaming the package's file back in place when it is there.
    bool undivert(const QString &path, QString *failure) const;

private:
    explicit DpkgDiversion(QString divert, QString query);
    bool run(const QString &program, const QStringList &arguments, QString *said) const;

    QString divert_;
    QString query_;
};

} // namespace tivak::recorder
