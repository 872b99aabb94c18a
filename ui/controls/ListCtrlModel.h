#pragma once
// The rows and columns of the check-box list: one record per cell, kept by the
// model so the view, the delegate and the header read the same state.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

// One cell: its text and how it is drawn. An invalid colour means the
// palette's own (window text, window), so a row follows the light or dark look.
struct ClListCtrlData {
    // Read from the row's first record only: false disables the whole row.
    bool enabled = true;
    bool bold = false;
    // Set whenever a click or a column click changes the check state.
    bool modified = false;
    // Index into the list's small images; -1 none.
    int image = -1;
    QColor textColor;
    QColor backColor;
    bool progress = false;
    // Percent, kept within 0..100.
    int progressValue = 0;
    // printf-like format with one "%d"; empty means "%d%%".
    QString progressTextFormat;
    bool showProgressText = true;
    // -1 no check box, 0 unchecked, 1 checked (any other value draws unchecked).
    int checkState = -1;
    // The owner's value; the list never interprets it.
    std::uintptr_t itemData = 0;
    bool colorBox = false;
    QColor colorBoxColor = QColor(255, 255, 255);
    QString text;
};

// A column heading. Its check state is 0 without a check box, 1 unchecked, 2 checked.
struct ClListCtrlColumn {
    QString heading;
    Qt::Alignment alignment = Qt::AlignLeft;
    int headerCheckState = 0;
};

class ClListCtrlModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The whole record of a cell, for the delegate.
    static constexpr int CellRole = Qt::UserRole + 1;
    // The header item's check state, for the header.
    static constexpr int HeaderCheckRole = Qt::UserRole + 2;

    explicit ClListCtrlModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool IsCell(int row, int column) const;
    bool IsColumn(int column) const { return column >= 0 && column < ColumnCount(); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }

    // Rows inserted before a column get a default cell for it, so every row
    // always has one record per column. Returns the new column's index.
    int InsertColumn(int column, const ClListCtrlColumn& heading);
    // A row of default cells at `row` (clamped to the end); returns its index.
    int InsertRow(int row);
    void RemoveRow(int row);
    void RemoveAllRows();

    // Null when out of range.
    const ClListCtrlData* Cell(int row, int column) const;
    // Changes a cell and tells the views; false when out of range.
    template <typename Edit>
    bool EditCell(int row, int column, Edit&& edit)
    {
        if (!IsCell(row, column))
            return false;
        edit(m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell);
        return true;
    }
    // A disabled row is neither selected, toggled nor reached by the keys.
    bool IsRowEnabled(int row) const;

    const ClListCtrlColumn* Column(int column) const;
    bool SetHeaderCheckState(int column, int state);
    // The number of rows whose cell in `column` is checked (state 1).
    int CountChecked(int column) const;
    // A header that shows a box follows its column: 2 when every row is checked
    // in it (a row without a box is not), else 1.
    void FollowColumnChecks(int column);

private:
    using Row = std::vector<ClListCtrlData>;
    std::vector<ClListCtrlColumn> m_columns;
    std::vector<Row> m_rows;
};
