// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "family_set.h"

#include "set_scanner.h"

#include <QPromise>
#include <QStringList>
#include <QThreadPool>
#include <cmath>

namespace tivak::recorder {

FamilySet::FamilySet(SetLocations locations, std::shared_ptr<const ClipMeasurer> measurer,
                     QObject *parent)
    : QAbstractTableModel(parent), locations_(std::move(locations)), measurer_(std::move(measurer)),
      entries_(SetScanner::names())
{
    connect(&watcher_, &QFutureWatcherBase::finished, this, &FamilySet::takeScan);
}

FamilySet::~FamilySet() = default;

void FamilySet::refresh()
{
    if (watcher_.isRunning()) {
        scanAgain_ = true;
        return;
    }
    // The scan owns copies of what it reads: the set may be gone before it ends, and is never
    // kept waiting for it.
    auto promise = std::make_shared<QPromise<QList<SetEntry>>>();
    promise->start();
    watcher_.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, locations = locations_, measurer = measurer_] {
        promise->addResult(SetScanner(locations, *measurer).scan());
        promise->finish();
    });
}

bool FamilySet::isScanning() const
{
    return watcher_.isRunning();
}

void FamilySet::waitForScan()
{
    watcher_.waitForFinished();
    takeScan();
}

void FamilySet::takeScan()
{
    if (!watcher_.future().isValid() || !watcher_.future().isResultReadyAt(0))
        return;
    beginResetModel();
    entries_ = watcher_.future().result();
    endResetModel();
    watcher_.setFuture({});
    emit scanned();
    if (scanAgain_) {
        scanAgain_ = false;
        refresh();
    }
}

int FamilySet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int FamilySet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FamilySet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size() || role != Qt::DisplayRole)
        return {};
    const SetEntry &entry = entries_.at(index.row());
    switch (Column(index.column())) {
    case ClipColumn:
        return entry.clip;
    case AnimalColumn:
        return entry.animal;
    case RecordedColumn:
        return entry.isRecorded() ? tr("recorded") : QString();
    case FoundColumn:
        return foundText(entry);
    case LengthColumn:
        return lengthText(entry);
    case LoudnessColumn:
        return loudnessText(entry);
    case StateColumn:
        return stateText(entry);
    case ColumnCount:
        break;
    }
    return {};
}

QVariant FamilySet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (Column(section)) {
    case ClipColumn:
        return tr("clip");
    case AnimalColumn:
        return tr("animal");
    case RecordedColumn:
        return tr("your recording");
    case FoundColumn:
        return tr("where the book finds it");
    case LengthColumn:
        return tr("length");
    case LoudnessColumn:
        return tr("loudness");
    case StateColumn:
        return tr("state");
    case ColumnCount:
        break;
    }
    return {};
}

QString FamilySet::foundText(const SetEntry &entry)
{
    QStringList files;
    for (const BookCopy &copy : entry.inBook)
        files << copy.file + (copy.isFamilys ? tr(" (yours)") : QString());
    return files.isEmpty() ? tr("nowhere") : files.join(QStringLiteral(", "));
}

QString FamilySet::lengthText(const SetEntry &entry)
{
    QStringList lengths;
    for (const BookCopy &copy : entry.inBook)
        if (copy.facts.playable)
            lengths << QStringLiteral("%1 s").arg(copy.facts.seconds, 0, 'f', 1);
    return lengths.join(QStringLiteral(", "));
}

QString FamilySet::loudnessText(const SetEntry &entry)
{
    QStringList levels;
    for (const BookCopy &copy : entry.inBook)
        if (copy.facts.playable && std::isfinite(copy.facts.loudnessLufs))
            levels << QStringLiteral("%1 LUFS").arg(copy.facts.loudnessLufs, 0, 'f', 1);
    return levels.join(QStringLiteral(", "));
}

QString FamilySet::stateText(const SetEntry &entry)
{
    switch (entry.state()) {
    case SetEntry::State::Plays:
        return tr("plays");
    case SetEntry::State::Missing:
        return tr("missing");
    case SetEntry::State::CannotPlay:
        return tr("cannot be played: it %1").arg(entry.inBook.front().facts.whyNot);
    case SetEntry::State::PlaysTwice:
        return tr("plays twice");
    }
    return {};
}

} // namespace tivak::recorder
