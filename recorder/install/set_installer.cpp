// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "set_installer.h"

#include "clip_saver.h"
#include "clip_source.h"
#include "folder_lock.h"
#include "set_scanner.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>

namespace tivak::recorder {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path)
{
    return fs::path(path.toStdU16String());
}

// Whatever holds the name, even a dangling symbolic link.
bool holdsSomething(const QString &path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(nativePath(path), error));
}

// The bytes of a regular file at the path; none for anything else.
std::optional<QByteArray> regularFileBytes(const QString &path)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(nativePath(path), error)))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString described(const SetEntry &entry)
{
    return QStringLiteral("%1 (%2)").arg(entry.clip, entry.animal);
}

QList<SetEntry> setNames()
{
    return SetScanner::names();
}

} // namespace

SetInstaller::SetInstaller(QString bookFolder, const ClipMeasurer &measurer)
    : bookFolder_(QDir::cleanPath(std::move(bookFolder))), measurer_(measurer)
{
#ifndef _WIN32
    if (!bookFolder_.startsWith(QLatin1String("/usr/local/")))
        diversion_ = DpkgDiversion::find();
#endif
}

QString SetInstaller::pathOf(const QString &clip) const
{
    return QDir(bookFolder_).filePath(clip);
}

bool SetInstaller::saveRecord(QString *failure)
{
    return record_.save(bookFolder_, failure);
}

bool SetInstaller::check(const QString &familyFolder, const QStringList &names, unsigned int owner,
                         QList<Checked> &checked, QStringList &refusals) const
{
    for (const SetEntry &entry : setNames()) {
        if (!names.contains(entry.clip))
            continue;
        const ClipSource source = ClipSource::read(familyFolder, entry.clip, owner);
        if (source.isAbsent())
            continue;
        if (source.isRefused()) {
            refusals << QStringLiteral("%1 %2").arg(described(entry), source.refusal());
            continue;
        }
        const ClipFacts facts = measurer_.measure(source.bytes());
        if (!facts.isBookClip()) {
            refusals << QStringLiteral("%1 is not a clip the book can play: it %2")
                            .arg(described(entry),
                                 facts.playable
                                     ? QStringLiteral("is not AAC sound in an MPEG-4 file")
                                     : facts.whyNot);
            continue;
        }
        checked.append({entry.clip, source.bytes()});
    }
    return refusals.isEmpty();
}

bool SetInstaller::renameAside(const QString &clip, QString *failure)
{
    // The demo clips on a book installed without packages, and anything of anyone's, keep their
    // bytes under a name the book never plays. ".distrib" is the Windows installer's and the
    // diversions' name for a demo clip set aside; anything else on a packaged book goes beside it.
    const QString base =
        clip + (diversion_ ? QStringLiteral(".set-aside") : QLatin1String(DpkgDiversion::suffix));
    QString aside = base;
    for (int n = 2; holdsSomething(pathOf(aside)); ++n)
        aside = base + '-' + QString::number(n);
    record_.clip(clip).setAside << QLatin1String(InstallRecord::renamedPrefix) + aside;
    if (!saveRecord(failure))
        return false;
    std::error_code error;
    fs::rename(nativePath(pathOf(clip)), nativePath(pathOf(aside)), error);
    if (error && failure)
        *failure = QStringLiteral("cannot rename %1 to %2: %3")
                       .arg(pathOf(clip), aside, QString::fromStdString(error.message()));
    return !error;
}

bool SetInstaller::setAsideWhatIsThere(const QString &clip, QString *failure)
{
    const QString path = pathOf(clip);
    const bool present = holdsSomething(path);
    if (present) {
        if (const auto bytes = regularFileBytes(path); bytes && record_.wrote(clip, *bytes))
            return true; // the family's own, from an earlier install
    }
    if (!diversion_)
        return !present || renameAside(clip, failure);

    const bool diverted = diversion_->isDiverted(path);
    // A packaged demo clip is diverted; a file no package holds, or one in the place of a
    // diverted one, is someone's own and set aside by name, so that the diversion never renames
    // it and no package file is ever written over it.
    if (present && (diverted || !diversion_->isPackaged(path)) && !renameAside(clip, failure))
        return false;
    if (diverted)
        return true;
    record_.clip(clip).setAside << QLatin1String(InstallRecord::diverted);
    return saveRecord(failure) && diversion_->divert(path, failure);
}

InstallOutcome SetInstaller::install(const QString &familyFolder, const QStringList &onlyClips,
                                     unsigned int owner)
{
    InstallOutcome outcome;
    QStringList names;
    for (const SetEntry &entry : setNames())
        names << entry.clip;
    for (const QString &name : onlyClips)
        if (!names.contains(name))
            outcome.lines << QStringLiteral("\"%1\" is not one of the book's clips").arg(name);
    if (!outcome.lines.isEmpty())
        return outcome;

    QList<Checked> checked;
    if (!check(familyFolder, onlyClips.isEmpty() ? names : onlyClips, owner, checked,
               outcome.lines))
        return outcome;
    if (checked.isEmpty()) {
        outcome.lines << QStringLiteral("There are no recordings to put into the book in %1")
                             .arg(familyFolder);
        return outcome;
    }

    if (!QDir().mkpath(bookFolder_)) {
        outcome.lines << QStringLiteral("The book's folder %1 cannot be made").arg(bookFolder_);
        return outcome;
    }
    const FolderLock lock(bookFolder_);
    if (!lock.isHeld()) {
        outcome.lines << QStringLiteral("The book's folder %1 cannot be opened").arg(bookFolder_);
        return outcome;
    }
    record_ = InstallRecord::load(bookFolder_);

    QString failure;
    for (const QString &name : names) {
        if (!setAsideWhatIsThere(name, &failure)) {
            outcome.lines << failure;
            return outcome;
        }
    }
    for (const Checked &clip : checked) {
        // Recorded before it is written: a crash between the two leaves a file the record knows.
        QList<QByteArray> &checksums = record_.clip(clip.name).checksums;
        const QByteArray checksum = InstallRecord::checksumOf(clip.bytes);
        if (!checksums.contains(checksum))
            checksums << checksum;
        if (!saveRecord(&failure)) {
            outcome.lines << failure;
            return outcome;
        }
        const SaveResult saved =
            ClipSaver::save(nativePath(pathOf(clip.name)),
                            std::span(reinterpret_cast<const std::uint8_t *>(clip.bytes.data()),
                                      std::size_t(clip.bytes.size())));
        if (!saved.isSaved()) {
            outcome.lines << QStringLiteral("%1 cannot be written: %2")
                                 .arg(pathOf(clip.name), QString::fromStdString(saved.detail));
            return outcome;
        }
        // Readable by the book, whoever runs it.
        QFile::setPermissions(pathOf(clip.name), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ReadGroup | QFile::ReadOther);
        checksums = {checksum};
    }
    if (!saveRecord(&failure)) {
        outcome.lines << failure;
        return outcome;
    }

    QStringList put;
    QStringList silent;
    for (const SetEntry &entry : setNames()) {
        const bool isPut = std::ranges::any_of(
            checked, [&](const Checked &clip) { return clip.name == entry.clip; });
        if (isPut)
            put << described(entry);
        else if (!holdsSomething(pathOf(entry.clip)))
            silent << described(entry);
    }
    outcome.succeeded = true;
    outcome.lines
        << QStringLiteral("Put into %1: %2").arg(bookFolder_, put.join(QStringLiteral(", ")));
    if (!silent.isEmpty())
        outcome.lines << QStringLiteral("Not recorded, so silent from this folder: %1")
                             .arg(silent.join(QStringLiteral(", ")));
    return outcome;
}

bool SetInstaller::bringBack(const QString &clip, QStringList &lines)
{
    InstallRecord::Clip &entry = record_.clip(clip);
    const QString path = pathOf(clip);
    // The latest set aside first: it is what was there when the recorder came.
    for (qsizetype i = entry.setAside.size() - 1; i >= 0; --i) {
        const QString token = entry.setAside.at(i);
        if (!token.startsWith(QLatin1String(InstallRecord::renamedPrefix)))
            continue;
        const QString aside = pathOf(token.mid(qsizetype(qstrlen(InstallRecord::renamedPrefix))));
        if (!holdsSomething(aside)) {
            entry.setAside.removeAt(i); // gone meanwhile: nothing to bring back
            continue;
        }
        if (holdsSomething(path))
            continue; // kept aside: the name is taken
        std::error_code error;
        fs::rename(nativePath(aside), nativePath(path), error);
        if (error) {
            lines << QStringLiteral("%1 cannot be renamed back: %2")
                         .arg(aside, QString::fromStdString(error.message()));
            return false;
        }
        entry.setAside.removeAt(i);
    }
    if (entry.setAside.contains(QLatin1String(InstallRecord::diverted)) && !holdsSomething(path)) {
        // Only with the name free: the package's file comes back in place of nothing.
        QString failure;
        if (!diversion_ && !(diversion_ = DpkgDiversion::find())) {
            lines << QStringLiteral("%1 was diverted, but dpkg-divert is not there").arg(path);
            return false;
        }
        if (!diversion_->undivert(path, &failure)) {
            lines << failure;
            return false;
        }
        entry.setAside.removeAll(QLatin1String(InstallRecord::diverted));
    }
    return true;
}

InstallOutcome SetInstaller::remove()
{
    InstallOutcome outcome;
    if (!QFileInfo(bookFolder_).isDir()) {
        outcome.succeeded = true;
        outcome.lines << QStringLiteral("Your recordings are not in the book: %1 is not there")
                             .arg(bookFolder_);
        return outcome;
    }
    const FolderLock lock(bookFolder_);
    if (!lock.isHeld()) {
        outcome.lines << QStringLiteral("The book's folder %1 cannot be opened").arg(bookFolder_);
        return outcome;
    }
    record_ = InstallRecord::load(bookFolder_);
    if (record_.isEmpty()) {
        outcome.succeeded = true;
        outcome.lines << QStringLiteral("Your recordings are not in the book: nothing to take out");
        return outcome;
    }

    bool allWell = true;
    QStringList removed;
    QStringList changed;
    for (const QString &clip : record_.clips().keys()) {
        const QString path = pathOf(clip);
        if (holdsSomething(path)) {
            const auto bytes = regularFileBytes(path);
            if (!bytes || !record_.wrote(clip, *bytes)) {
                // Not what the recorder wrote: someone's, kept.
                changed << clip;
                continue;
            }
            if (!QFile::remove(path)) {
                outcome.lines << QStringLiteral("%1 cannot be removed").arg(path);
                allWell = false;
                continue;
            }
            removed << clip;
        }
        record_.clip(clip).checksums.clear();
        allWell = bringBack(clip, outcome.lines) && allWell;
        if (record_.clip(clip).setAside.isEmpty())
            record_.forget(clip);
    }
    QString failure;
    if (!saveRecord(&failure)) {
        outcome.lines << failure;
        allWell = false;
    }
    outcome.succeeded = allWell;
    outcome.lines.prepend(removed.isEmpty()
                              ? QStringLiteral("None of your recordings was in the book")
                              : QStringLiteral("Taken out of %1: %2")
                                    .arg(bookFolder_, removed.join(QStringLiteral(", "))));
    if (!changed.isEmpty())
        outcome.lines << QStringLiteral("Left in place, since they are no longer what was put "
                                        "there: %1")
                             .arg(changed.join(QStringLiteral(", ")));
    return outcome;
}

} // namespace tivak::recorder
