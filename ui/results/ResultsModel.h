#pragma once
// The duplicate files as table rows, read straight from the engine's result
// list: row i is record i, its check mark is the record's checked flag. The
// model keeps no copy of any row, only the row count of the last refresh.
// While a scan runs or is paused it has no rows: the worker owns the records.
// Names and folders read as one line each (ShownName): a line break in one is
// shown, never obeyed.

#include <QAbstractTableModel>

class ClFileInfo;
class ClScanEngine;

class ClResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kNumber, kName, kFolder, kSize, kGroup, kCreated, kModified, kColumnCount };

    explicit ClResultsModel(const ClScanEngine& engine, QObject* parent = nullptr);

    // Takes the engine's result count (none unless the engine is idle) and
    // resets the rows.
    void Refresh();
    // True when it shows rows while a scan runs: it must be refreshed.
    bool IsStale() const;
    // The record of a row; null outside the rows and while a scan runs.
    ClFileInfo* Record(int row) const;
    // The largest group number among the rows; 0 without rows.
    int LargestGroup() const;
    // Inverts a row's check mark and repaints that row only.
    void ToggleChecked(int row);

    static int ColumnWidth(int column);
    // Background of a row by its group: white for odd groups, light blue for even.
    static QColor GroupColor(int group);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The user changed a check mark: the document is modified.
    void CheckChanged(int row);

private:
    QVariant DisplayText(const ClFileInfo& record, int row, int column) const;
    void SetChecked(int row, bool checked);

    const ClScanEngine& m_engine;
    int m_rows = 0;
};
