#include "ui/results/ResultsView.h"

#include "ui/controls/TextBytes.h"
#include "ui/results/ResultsDelegate.h"
#include "ui/results/ResultsModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "app/FileTimeText.h"
#include "platform/DirectoryReader.h"

#include <algorithm>

namespace {

// A time column as wide as the user's locale writes a late date and time, and
// never narrower than the form's own width for it.
int TimeColumnWidth(const QFontMetrics& metrics, int formWidth)
{
    const std::string sample = FormatFileTime(UnixTimeToFileTime(1609199998, 0));
    return std::max(formWidth, metrics.horizontalAdvance(TextFromBytes(sample)) + metrics.averageCharWidth() * 2);
}

// As many of the font's widest digit as `largest` has digits: no number up to
// it is wider.
QString WidestNumber(const QFontMetrics& metrics, int largest)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    return QString(qsizetype(QString::number(std::max(largest, 1)).size()), widest);
}

} // namespace

ClResultsView::ClResultsView(const ClScanEngine& engine, QWidget* parent)
    : QTableView(parent), m_model(new ClResultsModel(engine, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Every row is one line high: the header then never measures a row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnWidth(column, ClResultsModel::ColumnWidth(column));
    for (const int column : {ClResultsModel::kCreated, ClResultsModel::kModified})
        setColumnWidth(column, TimeColumnWidth(fontMetrics(), ClResultsModel::ColumnWidth(column)));
    setItemDelegate(new ClResultsDelegate(this));
}

void ClResultsView::Refresh()
{
    const int current = currentIndex().row();
    m_model->Refresh();
    clearSelection();
    const int rows = m_model->rowCount();
    setColumnWidth(ClResultsModel::kNumber, FittedWidth(ClResultsModel::kNumber, rows));
    setColumnWidth(ClResultsModel::kGroup, FittedWidth(ClResultsModel::kGroup, m_model->LargestGroup()));
    if (current >= 0 && rows > 0) {
        const QModelIndex kept = m_model->index(std::min(current, rows - 1), 0);
        selectionModel()->setCurrentIndex(kept, QItemSelectionModel::NoUpdate);
    }
}

int ClResultsView::FittedWidth(int column, int largest) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (column == ClResultsModel::kNumber) {
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = Qt::Checked;
    }
    option.text = WidestNumber(option.fontMetrics, largest);
    option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    const int needed = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    // The grid line takes a pixel of the column.
    const int grid = showGrid() ? 1 : 0;
    return std::max(ClResultsModel::ColumnWidth(column), needed + grid);
}

std::vector<ClFileInfo*> ClResultsView::SelectedRecords() const
{
    // Straight from the selection's ranges: rows are selected whole, and a
    // selection of every row is one range, however many rows it holds.
    const int rowCount = m_model->rowCount();
    std::vector<bool> selected(std::size_t(std::max(rowCount, 0)), false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < rowCount; ++row)
            selected[std::size_t(row)] = true;
    }
    std::vector<ClFileInfo*> records;
    for (int row = 0; row < rowCount; ++row) {
        if (ClFileInfo* record = selected[std::size_t(row)] ? m_model->Record(row) : nullptr)
            records.push_back(record);
    }
    return records;
}

void ClResultsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        m_model->ToggleChecked(currentIndex().row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ClResultsView::contextMenuEvent(QContextMenuEvent* event)
{
    emit ContextMenuRequested(event->globalPos());
    event->accept();
}
