// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "set_entry.h"

#include <QStringList>
#include <algorithm>

namespace tivak::recorder {

namespace {

QString folderOf(const BookCopy &copy)
{
    const qsizetype slash = std::max(copy.file.lastIndexOf('/'), copy.file.lastIndexOf('\\'));
    return slash < 0 ? copy.file : copy.file.left(slash);
}

} // namespace

SetEntry::State SetEntry::state() const
{
    if (inBook.isEmpty())
        return State::Missing;
    if (inBook.size() > 1)
        return State::PlaysTwice;
    return inBook.front().facts.playable ? State::Plays : State::CannotPlay;
}

QString SetEntry::problem() const
{
    const QString name = QStringLiteral("%1 (%2)").arg(clip, animal);
    switch (state()) {
    case State::Plays:
        return {};
    case State::Missing:
        return QStringLiteral("%1 is in none of the book's folders: the book is silent there")
            .arg(name);
    case State::CannotPlay:
        return QStringLiteral("%1 in %2 %3: the book is silent there")
            .arg(name, folderOf(inBook.front()), inBook.front().facts.whyNot);
    case State::PlaysTwice: {
        QStringList folders;
        for (const BookCopy &copy : inBook)
            folders << folderOf(copy);
        const QString last = folders.takeLast();
        return QStringLiteral("%1 is in %2 and in %3: the book plays it %4 at once")
            .arg(name, folders.join(QStringLiteral(", ")), last,
                 inBook.size() == 2 ? QStringLiteral("twice")
                                    : QStringLiteral("%1 times").arg(inBook.size()));
    }
    }
    return {};
}

bool SetEntry::isSilent() const
{
    return std::ranges::none_of(inBook, [](const BookCopy &copy) { return copy.facts.playable; });
}

bool SetEntry::isSilentWithFamilySet() const
{
    if (isRecorded() && familyFacts.isBookClip())
        return false;
    return std::ranges::none_of(
        inBook, [](const BookCopy &copy) { return copy.folder != 0 && copy.facts.playable; });
}

} // namespace tivak::recorder
