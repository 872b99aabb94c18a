/*
 * Keeps a table of cell records, one vector per row with one record per column, beside a vector of
 * column headings. The Qt model functions read them, while the insert, remove and edit methods
 * change them inside the begin/end calls or the dataChanged and headerDataChanged signals that
 * views rely on. Views get text and check state through the standard roles, the delegate the whole
 * record through CellRole, and the header the heading's check state through HeaderCheckRole. A
 * row's enabled state is read from its first record only.
 */
#include "ui/controls/ListCtrlModel.h"

#include <algorithm>

ClListCtrlModel::ClListCtrlModel(QObject* parent) : QAbstractTableModel(parent) {}

int ClListCtrlModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : RowCount();
}

int ClListCtrlModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant ClListCtrlModel::data(const QModelIndex& index, int role) const
{
    // Cell is null out of range, so an invalid index gives an empty variant for every role.
    const ClListCtrlData* cell = Cell(index.row(), index.column());
    if (!cell)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cell->text;
    case Qt::CheckStateRole:
        // A cell without a box gives no check state, so views show no box for it; any value but 1
        // reads as unchecked.
        if (cell->checkState < 0)
            return {};
        return cell->checkState == 1 ? Qt::Checked : Qt::Unchecked;
    case CellRole:
        // The pointer points into m_rows, and inserting or removing rows or columns may move the
        // records, so it holds only until the next such change.
        return QVariant::fromValue(static_cast<const void*>(cell));
    default:
        return {};
    }
}

QVariant ClListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers carry data.
    const ClListCtrlColumn* column = orientation == Qt::Horizontal ? Column(section) : nullptr;
    if (!column)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return column->heading;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column->alignment);
    case HeaderCheckRole:
        return column->headerCheckState;
    default:
        return {};
    }
}

Qt::ItemFlags ClListCtrlModel::flags(const QModelIndex& index) const
{
    // A disabled or out-of-range row gets no flags at all, so it cannot be selected.
    if (!IsCell(index.row(), index.column()) || !IsRowEnabled(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool ClListCtrlModel::IsCell(int row, int column) const
{
    return row >= 0 && row < RowCount() && IsColumn(column);
}

int ClListCtrlModel::InsertColumn(int column, const ClListCtrlColumn& heading)
{
    // An index past the end appends (10 with 7 columns inserts at 7) and a negative one inserts
    // first.
    column = std::clamp(column, 0, ColumnCount());
    beginInsertColumns({}, column, column);
    m_columns.insert(m_columns.begin() + column, heading);
    // Each existing row gets a default record at the same position, keeping the row width equal to
    // the column count.
    for (Row& row : m_rows)
        row.insert(row.begin() + column, ClListCtrlData{});
    endInsertColumns();
    return column;
}

int ClListCtrlModel::InsertRow(int row)
{
    row = std::clamp(row, 0, RowCount());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, Row(m_columns.size()));
    endInsertRows();
    return row;
}

void ClListCtrlModel::RemoveRow(int row)
{
    // An out-of-range row is ignored.
    if (row < 0 || row >= RowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void ClListCtrlModel::RemoveAllRows()
{
    // A reset rather than a row removal; the columns stay.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const ClListCtrlData* ClListCtrlModel::Cell(int row, int column) const
{
    if (!IsCell(row, column))
        return nullptr;
    return &m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool ClListCtrlModel::IsRowEnabled(int row) const
{
    // With no columns Cell(row, 0) is null, so every row then counts as disabled.
    const ClListCtrlData* first = Cell(row, 0);
    return first && first->enabled;
}

const ClListCtrlColumn* ClListCtrlModel::Column(int column) const
{
    return IsColumn(column) ? &m_columns[static_cast<std::size_t>(column)] : nullptr;
}

bool ClListCtrlModel::SetHeaderCheckState(int column, int state)
{
    if (!IsColumn(column))
        return false;
    // The state is stored without a range check.
    m_columns[static_cast<std::size_t>(column)].headerCheckState = state;
    emit headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

int ClListCtrlModel::CountChecked(int column) const
{
    if (!IsColumn(column))
        return 0;
    const auto index = static_cast<std::size_t>(column);
    // The index is valid in each row because every row holds one record per column.
    return static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [index](const Row& row) { return row[index].checkState == 1; }));
}

void ClListCtrlModel::FollowColumnChecks(int column)
{
    const ClListCtrlColumn* heading = Column(column);
    if (!heading || heading->headerCheckState == 0)
        return;
    // Every row counts: one without a box in the column keeps the heading unticked.
    const bool allChecked = CountChecked(column) == RowCount();
    // With 3 rows, 3 checked gives 2 and 2 checked gives 1; an empty list counts 0 == 0 and so
    // shows the heading checked.
    SetHeaderCheckState(column, allChecked ? 2 : 1);
}
