// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "set_check.h"

#include "family_set.h"

#include <QTextStream>
#include <algorithm>
#include <array>

namespace tivak::recorder {

namespace {

QString animalsWhere(const QList<SetEntry> &entries, bool (SetEntry::*silent)() const)
{
    QStringList animals;
    for (const SetEntry &entry : entries)
        if ((entry.*silent)())
            animals << QStringLiteral("%1 (%2)").arg(entry.animal, entry.clip);
    return animals.isEmpty() ? QStringLiteral("none") : animals.join(QStringLiteral(", "));
}

} // namespace

SetCheck::SetCheck(const SetLocations &locations, QList<SetEntry> entries)
    : familyFolder_(locations.familyFolder), entries_(std::move(entries))
{
    for (int folder = 0; folder < BookFolders::count; ++folder)
        folders_ << locations.book.folder(folder);
}

QStringList SetCheck::problems() const
{
    QStringList problems;
    for (const SetEntry &entry : entries_)
        if (const QString problem = entry.problem(); !problem.isEmpty())
            problems << problem;
    return problems;
}

QString SetCheck::table() const
{
    const std::array<QString, 6> headers{QStringLiteral("clip"),        QStringLiteral("animal"),
                                         QStringLiteral("where found"), QStringLiteral("length"),
                                         QStringLiteral("loudness"),    QStringLiteral("state")};
    QList<std::array<QString, 6>> rows{headers};
    for (const SetEntry &entry : entries_)
        rows.append({entry.clip, entry.animal, FamilySet::foundText(entry),
                     FamilySet::lengthText(entry), FamilySet::loudnessText(entry),
                     FamilySet::stateText(entry)});
    std::array<qsizetype, 6> widths{};
    for (const auto &row : rows)
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    QString text;
    for (const auto &row : rows) {
        QString line;
        for (std::size_t column = 0; column < row.size(); ++column)
            line += column + 1 < row.size() ? row[column].leftJustified(widths[column] + 2)
                                            : row[column];
        text += line.trimmed() + '\n';
    }
    return text;
}

QString SetCheck::silence() const
{
    return QStringLiteral("Silent now: %1\n"
                          "Silent once your recordings are put into the book: %2\n")
        .arg(animalsWhere(entries_, &SetEntry::isSilent),
             animalsWhere(entries_, &SetEntry::isSilentWithFamilySet));
}

QString SetCheck::text() const
{
    QString text;
    QTextStream out(&text);
    out << "The book looks for its recordings in " << folders_.join(QStringLiteral(", "))
        << ".\nYour recordings are in " << familyFolder_ << ".\n\n"
        << table() << '\n';
    const QStringList found = problems();
    if (found.isEmpty())
        out << "Every clip plays once.\n";
    for (const QString &problem : found)
        out << problem << ".\n";
    out << '\n' << silence();
    return text;
}

} // namespace tivak::recorder
