/*
 * Serves the engine's result records as table cells without copying them. Refresh fixes a row
 * count inside Qt's reset notifications, and every cell, flag and edit goes through Record, which
 * checks again that the engine is idle and the row is in range. Text comes from the record's
 * fields per column, the background from its group's parity, and the number column holds the check
 * box, whose changes go straight into the record.
 */
#include "ui/results/ResultsModel.h"

#include "app/FileTimeText.h"
#include "engine/ScanEngine.h"
#include "engine/TextHelpers.h"
#include "ui/controls/ShownName.h"
#include "ui/controls/TextBytes.h"

#include <QColor>

#include <algorithm>
#include <array>

namespace {

struct ColumnInfo {
    const char* heading;
    Qt::Alignment alignment;
    int width;
};

// Indexed by Column number, so its order must match the enum: headings, alignments and widths are
// all read by column.
constexpr std::array<ColumnInfo, ClResultsModel::kColumnCount> kColumns{{
    {"No", Qt::AlignRight, 60},
    {"File Name", Qt::AlignLeft, 150},
    {"File Folder", Qt::AlignLeft, 350},
    {"Size", Qt::AlignRight, 80},
    {"Group", Qt::AlignRight, 50},
    {"Created", Qt::AlignLeft, 90},
    {"Modified", Qt::AlignLeft, 90},
}};

} // namespace

ClResultsModel::ClResultsModel(const ClScanEngine& engine, QObject* parent)
    : QAbstractTableModel(parent), m_engine(engine)
{
}

void ClResultsModel::Refresh()
{
    beginResetModel();
    const bool idle = m_engine.IsIdle();
    // Capped at INT32_MAX because Qt rows are int; a busy engine gives zero rows, so the view
    // never reads records the worker owns.
    m_rows = idle ? int(std::min<std::size_t>(m_engine.m_results.size(), INT32_MAX)) : 0;
    endResetModel();
}

bool ClResultsModel::IsStale() const
{
    // Rows taken while idle must not be read once a scan starts; a model with zero rows has
    // nothing to go stale.
    return m_rows > 0 && !m_engine.IsIdle();
}

// Also checks the engine's current size, so a result list that shrank since the refresh gives null
// instead of a read past its end.
ClFileInfo* ClResultsModel::Record(int row) const
{
    // A scan started since the last refresh owns the records until it ends.
    if (row < 0 || row >= m_rows || !m_engine.IsIdle() ||
        std::size_t(row) >= m_engine.m_results.size())
        return nullptr;
    return m_engine.m_results[std::size_t(row)].get();
}

int ClResultsModel::LargestGroup() const
{
    int largest = 0;
    // Goes through Record, so during a scan this yields 0 without touching any record.
    for (int row = 0; row < m_rows; ++row) {
        if (const ClFileInfo* record = Record(row))
            largest = std::max(largest, record->m_group);
    }
    return largest;
}

int ClResultsModel::ColumnWidth(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[std::size_t(column)].width : 0;
}

QColor ClResultsModel::GroupColor(int group)
{
    // Group 3 gives white and group 4 light blue, so neighbouring groups alternate.
    return group % 2 != 0 ? QColor(255, 255, 255) : QColor(201, 215, 252);
}

int ClResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ClResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ClResultsModel::DisplayText(const ClFileInfo& record, int row, int column) const
{
    switch (column) {
    case kNumber:
        return TextFromBytes(IntToString(row + 1));
    case kName:
        return ShownName(record.GetName());
    case kFolder:
        return ShownName(record.GetFolder());
    case kSize:
        return TextFromBytes(FormatFileSize(record.m_size));
    case kGroup:
        return TextFromBytes(IntToString(record.m_group));
    case kCreated:
        return TextFromBytes(FormatFileTime(record.m_created));
    case kModified:
        return TextFromBytes(FormatFileTime(record.m_lastWritten));
    default:
        return {};
    }
}

QVariant ClResultsModel::data(const QModelIndex& index, int role) const
{
    const ClFileInfo* record = Record(index.row());
    if (!record || index.column() < 0 || index.column() >= kColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(*record, index.row(), index.column());
    case Qt::CheckStateRole:
        if (index.column() == kNumber)
            return record->m_checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return GroupColor(record->m_group);
    case Qt::ForegroundRole:
        return QColor(0, 0, 0);
    case Qt::TextAlignmentRole:
        // Vertical centring is added to the column's horizontal alignment, the same as in the
        // header.
        return QVariant::fromValue(kColumns[std::size_t(index.column())].alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool ClResultsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the number column's check state is editable; other roles, other columns and rows
    // without a record are refused.
    if (role != Qt::CheckStateRole || index.column() != kNumber || !Record(index.row()))
        return false;
    // Any state other than Checked, PartiallyChecked included, clears the mark.
    SetChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

void ClResultsModel::ToggleChecked(int row)
{
    if (const ClFileInfo* record = Record(row))
        SetChecked(row, !record->m_checked);
}

void ClResultsModel::SetChecked(int row, bool checked)
{
    // Requires a non-null Record(row); setData and ToggleChecked both check it first.
    Record(row)->m_checked = checked;
    // The change spans the whole row but names only the check role, so just that row repaints.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {Qt::CheckStateRole});
    emit CheckChanged(row);
}

QVariant ClResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kColumns[std::size_t(section)].heading);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[std::size_t(section)].alignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ClResultsModel::flags(const QModelIndex& index) const
{
    // Rows without a record, as during a scan, are neither enabled nor selectable.
    if (!Record(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kNumber)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
