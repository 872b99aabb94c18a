/*
 * Keeps every cell's record in a ClListCtrlModel and has the delegate paint it, while this view
 * turns mouse and keyboard input into check-box toggles and keeps the cursor and the selection off
 * disabled rows. Edits go through the model's EditCell, which reports false for a cell out of
 * range; the public setters pass that result on. A user's toggle, whether from a press, Space or a
 * heading click, marks the cell and the list as modified. A change made in code through
 * SetCheckbox leaves both marks unset.
 */
#include "ui/controls/ListCtrl.h"

#include "ui/controls/HeaderCtrl.h"
#include "ui/controls/ListCtrlDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

ClListCtrl::ClListCtrl(QWidget* parent)
    : QTableView(parent),
      m_model(new ClListCtrlModel(this)),
      m_header(new ClHeaderCtrl(this)),
      m_delegate(new ClListCtrlDelegate(*this))
{
    // The delegate is given the list itself, so it can read colours, small images and the ellipsis
    // setting when it paints.
    setModel(m_model);
    setHorizontalHeader(m_header);
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 4 pixels, and the user cannot resize
    // them.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_header->setStretchLastSection(false);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click selects only one whole row; boxes change by the handlers below, never by an item
    // editor.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    connect(m_header, &ClHeaderCtrl::ColumnClicked, this, &ClListCtrl::OnColumnClick);
}

ClListCtrl::~ClListCtrl() = default;

ClListColors ClListCtrl::GetColors() const
{
    const QPalette& colors = palette();
    // The fields are filled in declaration order: face, shadow, grayText, highlight,
    // highlightText, window, windowText. Reordering either side swaps colours.
    return {colors.color(QPalette::Button),          colors.color(QPalette::Dark),
            colors.color(QPalette::Disabled, QPalette::Text), colors.color(QPalette::Highlight),
            colors.color(QPalette::HighlightedText), colors.color(QPalette::Base),
            colors.color(QPalette::Text)};
}

ClCellColors ClListCtrl::GetDrawColors(const ClCellColors& base, bool selected, int column) const
{
    // Only column 0 of a selected row takes the selection colours unless full-row select is on.
    if (!selected || !(IsFullRowSelect() || column == 0))
        return base;
    const ClListColors colors = GetColors();
    // Without the focus the selection stays visible in the quieter face colours.
    if (!hasFocus())
        return {colors.windowText, colors.face};
    return {colors.highlightText, colors.highlight};
}

int ClListCtrl::InsertColumn(int column, const QString& heading, Qt::Alignment alignment, int width)
{
    if (column < 0)
        return -1;
    // The new heading has header state 0, so it shows no box. The model may place the column at a
    // different index, and that index is the one sized and returned.
    const int index = m_model->InsertColumn(column, {heading, alignment, 0});
    setColumnWidth(index, width >= 0 ? width : m_header->sectionSizeHint(index));
    return index;
}

int ClListCtrl::GetColumns() const
{
    return m_model->ColumnCount();
}

int ClListCtrl::GetItemCount() const
{
    return m_model->RowCount();
}

int ClListCtrl::InsertItem(int row, const QColor& textColor, const QColor& backColor)
{
    if (row < 0)
        return -1;
    const int index = m_model->InsertRow(row);
    // The colours go to the row's first cell only; the other cells keep their defaults.
    m_model->EditCell(index, 0, [&](ClListCtrlData& cell) {
        cell.textColor = textColor;
        cell.backColor = backColor;
    });
    return index;
}

bool ClListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_model->RemoveRow(row);
    return true;
}

void ClListCtrl::DeleteAllItems()
{
    m_model->RemoveAllRows();
}

bool ClListCtrl::SetItemText(int row, int column, const QString& text)
{
    return m_model->EditCell(row, column, [&](ClListCtrlData& cell) { cell.text = text; });
}

QString ClListCtrl::GetItemText(int row, int column) const
{
    const ClListCtrlData* cell = m_model->Cell(row, column);
    return cell ? cell->text : QString();
}

bool ClListCtrl::SetItemData(int row, std::uintptr_t data)
{
    return m_model->EditCell(row, 0, [&](ClListCtrlData& cell) { cell.itemData = data; });
}

std::uintptr_t ClListCtrl::GetItemData(int row) const
{
    const ClListCtrlData* cell = m_model->Cell(row, 0);
    return cell ? cell->itemData : 0;
}

bool ClListCtrl::SetCheckbox(int row, int column, int state)
{
    if (!m_model->EditCell(row, column, [&](ClListCtrlData& cell) { cell.checkState = state; }))
        return false;
    // Runs after every successful change to a box, so the heading can follow its column.
    m_model->FollowColumnChecks(column);
    return true;
}

int ClListCtrl::GetCheckbox(int row, int column) const
{
    const ClListCtrlData* cell = m_model->Cell(row, column);
    return cell ? cell->checkState : -1;
}

int ClListCtrl::CountCheckedItems(int column) const
{
    return m_model->CountChecked(column);
}

int ClListCtrl::GetHeaderCheckedState(int column) const
{
    const ClListCtrlColumn* heading = m_model->Column(column);
    return heading ? heading->headerCheckState : -1;
}

bool ClListCtrl::SetHeaderCheckedState(int column, int state)
{
    return m_model->SetHeaderCheckState(column, state);
}

bool ClListCtrl::SetItemEnabled(int row, bool enabled)
{
    if (!m_model->EditCell(row, 0, [&](ClListCtrlData& cell) { cell.enabled = enabled; }))
        return false;
    // Disabling a selected row also drops it from the selection, so no disabled row stays
    // selected.
    if (!enabled && selectionModel()->isRowSelected(row, {}))
        selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    viewport()->update();
    return true;
}

bool ClListCtrl::IsItemEnabled(int row) const
{
    return m_model->IsRowEnabled(row);
}

bool ClListCtrl::SetItemBold(int row, int column, bool bold)
{
    return m_model->EditCell(row, column, [&](ClListCtrlData& cell) { cell.bold = bold; });
}

bool ClListCtrl::SetItemColors(int row, int column, const QColor& textColor, const QColor& backColor)
{
    return m_model->EditCell(row, column, [&](ClListCtrlData& cell) {
        cell.textColor = textColor;
        cell.backColor = backColor;
    });
}

bool ClListCtrl::SetItemImage(int row, int column, int image)
{
    return m_model->EditCell(row, column, [&](ClListCtrlData& cell) { cell.image = image; });
}

bool ClListCtrl::SetProgress(int row, int column, bool show, int value, const QString& format, bool showText)
{
    return m_model->EditCell(row, column, [&](ClListCtrlData& cell) {
        cell.progress = show;
        cell.progressValue = std::clamp(value, 0, 100);
        cell.progressTextFormat = format;
        cell.showProgressText = showText;
    });
}

bool ClListCtrl::SetColorBox(int row, int column, bool show, const QColor& color)
{
    return m_model->EditCell(row, column, [&](ClListCtrlData& cell) {
        cell.colorBox = show;
        cell.colorBoxColor = color;
    });
}

bool ClListCtrl::GetCellData(int row, int column, ClListCtrlData& data) const
{
    const ClListCtrlData* cell = m_model->Cell(row, column);
    if (cell)
        data = *cell;
    return cell != nullptr;
}

bool ClListCtrl::GetSubItemRect(int row, int column, QRect& rect) const
{
    if (!m_model->IsCell(row, column))
        return false;
    rect = visualRect(m_model->index(row, column));
    return true;
}

void ClListCtrl::UpdateSubItem(int row, int column)
{
    QRect rect;
    // The area is grown by 2 pixels on each side: a 100×20 cell repaints 104×24. repaint draws at
    // once, so the box shows its new state before CheckboxClicked is emitted.
    if (GetSubItemRect(row, column, rect))
        viewport()->repaint(rect.adjusted(-2, -2, 2, 2));
}

void ClListCtrl::SetColumnWidth(int column, int width)
{
    if (!m_model->IsColumn(column))
        return;
    if (width < 0)
        resizeColumnToContents(column);
    else
        setColumnWidth(column, width);
    // The margin is added after the base width, including one measured from the contents; a width
    // of 80 ends as 80 plus twice ClHeaderCtrl::kMargin.
    setColumnWidth(column, columnWidth(column) + 2 * ClHeaderCtrl::kMargin);
}

void ClListCtrl::SetSmallImages(std::vector<QPixmap> images)
{
    m_smallImages = std::move(images);
    viewport()->update();
}

void ClListCtrl::SetFullRowSelect(bool on)
{
    m_fullRowSelect = on;
    viewport()->update();
}

int ClListCtrl::GetFirstSelectedItem() const
{
    int first = -1;
    // Takes the lowest row among the selected rows rather than the first one listed, because that
    // list has no set order.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        first = first < 0 ? index.row() : std::min(first, index.row());
    return first;
}

bool ClListCtrl::SelectItem(int row)
{
    // A row that IsItemEnabled rejects is neither selected nor scrolled to.
    if (!IsItemEnabled(row))
        return false;
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    return true;
}

bool ClListCtrl::ToggleByUser(int row, int column)
{
    const ClListCtrlData* cell = m_model->Cell(row, column);
    if (!cell || cell->checkState < 0 || !IsItemEnabled(row))
        return false;
    m_model->EditCell(row, column, [](ClListCtrlData& data) {
        // A box state of 0 becomes 1, and any other state becomes 0.
        data.checkState = data.checkState == 0 ? 1 : 0;
        data.modified = true;
    });
    m_modified = true;
    UpdateSubItem(row, column);
    // The signal comes after the cell is repainted but before the heading follows the column, so a
    // slot still sees the old heading state.
    emit CheckboxClicked(row, column);
    m_model->FollowColumnChecks(column);
    return true;
}

void ClListCtrl::OnColumnClick(int column)
{
    const int state = GetHeaderCheckedState(column);
    // A state of 0 means no box and -1 means no such column; neither reacts to a click.
    if (state <= 0)
        return;
    // 1 becomes 2 and 2 becomes 1. The rows then follow: 2 checks every box, 1 unchecks them.
    const int newState = state == 1 ? 2 : 1;
    m_model->SetHeaderCheckState(column, newState);
    m_header->viewport()->repaint();
    for (int row = 0; row < GetItemCount(); ++row) {
        // Rows without a box keep none, and they are not marked as modified.
        if (GetCheckbox(row, column) == -1)
            continue;
        m_model->EditCell(row, column, [newState](ClListCtrlData& cell) {
            cell.checkState = newState == 2 ? 1 : 0;
            cell.modified = true;
        });
        m_modified = true;
    }
}

void ClListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The event is taken here, so the view neither selects nor focuses the row.
    if (index.isValid() && !IsItemEnabled(index.row())) {
        // A disabled row takes no click: it is neither selected nor focused.
        event->accept();
        return;
    }
    if (index.isValid() && event->button() == Qt::LeftButton)
        ToggleByUser(index.row(), index.column());
    QTableView::mousePressEvent(event);
}

void ClListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt gives the second press of a double click as this event alone: the
    // first press toggled the box, and this one toggles nothing (only the
    // heading takes a double click as a second click). A disabled row takes
    // it no more than a click.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !IsItemEnabled(index.row())) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void ClListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Space is accepted even when nothing toggles, so the view's own handling never receives it.
    event->accept();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Space toggles the current cell's box, or the row's first box when the current cell has none.
    if (ToggleByUser(current.row(), current.column()))
        return;
    // Columns are tried from the left, and only the first box found is toggled.
    for (int column = 0; column < GetColumns(); ++column) {
        if (ToggleByUser(current.row(), column))
            return;
    }
}

QModelIndex ClListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex before = currentIndex();
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    // For example, with rows 0 to 4 and row 3 disabled, Down from row 2 first lands on row 3.
    if (!moved.isValid() || IsItemEnabled(moved.row()))
        return moved;
    const bool up = action == MoveUp || action == MovePageUp;
    const bool down = action == MoveDown || action == MovePageDown;
    // In that example FindEnabledRow(3, down) returns 4. Home, End and left or right moves that
    // land on a disabled row get no search and fall back to the old index.
    const int row = up || down ? FindEnabledRow(moved.row(), down) : -1;
    if (row >= 0)
        return m_model->index(row, moved.column());
    // When no enabled row is found, the cursor stays where it was.
    return before;
}

int ClListCtrl::FindEnabledRow(int row, bool downwards) const
{
    const int step = downwards ? 1 : -1;
    // If row 4 were disabled too, this loop would run off the end, and the loop below would climb
    // back from row 3 to row 2.
    for (int r = row; r >= 0 && r < GetItemCount(); r += step) {
        if (IsItemEnabled(r))
            return r;
    }
    for (int r = row; r >= 0 && r < GetItemCount(); r -= step) {
        if (IsItemEnabled(r))
            return r;
    }
    // Also reached when `row` itself is out of range, since then neither loop runs.
    return -1;
}
