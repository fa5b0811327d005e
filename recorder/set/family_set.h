// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "clip_measurer.h"
#include "set_entry.h"
#include "set_locations.h"

#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <QList>
#include <memory>

namespace tivak::recorder {

// A family's set of 34 clips as a table, intro first, for the recorder's window: each clip's
// animal, whether the family has recorded it, where the book finds it, its length, its loudness
// and its state. It starts with the names alone; refresh() scans and measures on a worker thread
// and fills the table when done, so the window never waits for the disk.
class FamilySet : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ClipColumn,
        AnimalColumn,
        RecordedColumn,
        FoundColumn,
        LengthColumn,
        LoudnessColumn,
        StateColumn,
        ColumnCount
    };

    FamilySet(SetLocations locations, std::shared_ptr<const ClipMeasurer> measurer,
              QObject *parent = nullptr);
    ~FamilySet() override;

    // Scans again; a scan under way is left to finish and its result replaced.
    void refresh();
    bool isScanning() const;
    // Waits for the scan under way: for command-line use only, never on the interface thread.
    void waitForScan();

    const QList<SetEntry> &entries() const { return entries_; }
    const SetLocations &locations() const { return locations_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The texts of the table, as the window and "tivak-recorder --check" show them.
    static QString foundText(const SetEntry &entry);
    static QString lengthText(const SetEntry &entry);
    static QString loudnessText(const SetEntry &entry);
    static QString stateText(const SetEntry &entry);

signals:
    void scanned();

private:
    void takeScan();

    SetLocations locations_;
    std::shared_ptr<const ClipMeasurer> measurer_;
    QList<SetEntry> entries_;
    QFutureWatcher<QList<SetEntry>> watcher_;
    bool scanAgain_ = false;
};

} // namespace tivak::recorder
