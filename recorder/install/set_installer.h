// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_measurer.h"
#include "dpkg_diversion.h"
#include "install_outcome.h"
#include "install_record.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tivak::recorder {

// Puts a family's set into the book's first folder, and takes it out again: the privileged part
// of the recorder, run as root or administrator. Nothing of the family's, nor anything it finds
// there, is ever lost by it or by any later package operation:
// - every clip of the family is checked before anything changes (one of the 34 names, a regular
//   file of the family's own, AAC in MPEG-4 that decodes) and written whole, through a new file
//   flushed and renamed into place;
// - whatever holds a clip's name in the book's folder is set aside first: a packaged demo clip by
//   a local dpkg diversion (on a book installed from Debian packages every clip name is diverted,
//   so that no later install, upgrade or removal of a package touches the family's files);
//   anything else by renaming it, never by overwriting it;
// - the install record (InstallRecord) says what was written and what was set aside, before
//   either is done; taking the set out removes only files byte-identical to what was written,
//   and brings back what was set aside.
class SetInstaller
{
public:
    SetInstaller(QString bookFolder, const ClipMeasurer &measurer);

    // The family's recordings in familyFolder (only the named clips, when some are named) from the
    // files the given user owns.
    InstallOutcome install(const QString &familyFolder, const QStringList &onlyClips,
                           unsigned int owner);
    InstallOutcome remove();

    // Whether the book's folder is a Debian package's (dpkg manages the system, and the folder is
    // not under /usr/local, which packages never touch).
    bool isPackaged() const { return diversion_.has_value(); }

private:
    struct Checked
    {
        QString name;
        QByteArray bytes;
    };

    QString pathOf(const QString &clip) const;
    bool check(const QString &familyFolder, const QStringList &names, unsigned int owner,
               QList<Checked> &checked, QStringList &refusals) const;
    bool setAsideWhatIsThere(const QString &clip, QString *failure);
    bool renameAside(const QString &clip, QString *failure);
    bool bringBack(const QString &clip, QStringList &lines);
    bool saveRecord(QString *failure);

    QString bookFolder_;
    const ClipMeasurer &measurer_;
    std::optional<DpkgDiversion> diversion_;
    InstallRecord record_;
};

} // namespace tivak::recorder
