#pragma once
// A report list that draws every cell from its own record: text with its own
// colours and bold face, a small image, a check box, a progress bar or a colour
// swatch. Disabled rows are greyed, cannot be selected and are skipped by the
// keys. A click or Space on a cell with a box toggles it and emits
// CheckboxClicked(row, column); changes made through SetCheckbox emit nothing.
// A column heading can carry a check box that follows its column.

#include "ui/controls/ListCtrlModel.h"

#include <QPixmap>
#include <QTableView>

#include <vector>

class ClHeaderCtrl;
class ClListCtrlDelegate;

// The colours the list paints its cells with.
struct ClListColors {
    QColor face;
    QColor shadow;
    QColor grayText;
    QColor highlight;
    QColor highlightText;
    QColor window;
    QColor windowText;
};

// A cell's text on its background.
struct ClCellColors {
    QColor text;
    QColor back;
};

// The message the list sends its parent when a box is toggled by the user
// (WM_USER + 1920); in Qt it is the CheckboxClicked signal.
inline constexpr unsigned WM_CHECKBOX_CLICKED = 0x0400 + 1920;

class ClListCtrl : public QTableView {
    Q_OBJECT
public:
    // Pixels between a cell's edge and its text.
    static constexpr int kTextMargin = 5;

    explicit ClListCtrl(QWidget* parent = nullptr);
    ~ClListCtrl() override;

    // A column whose heading has no check box. Insert every column before the
    // first row; a column inserted later gives every row a default cell.
    // `width` below 0 sizes the column to its heading. Returns the index.
    int InsertColumn(int column, const QString& heading, Qt::Alignment alignment = Qt::AlignLeft, int width = -1);
    int GetColumns() const;
    int GetItemCount() const;

    // A row of default cells, the first with the two colours (invalid: the
    // palette's); -1 for a negative row. Returns the new row's index.
    int InsertItem(int row, const QColor& textColor = {}, const QColor& backColor = {});
    bool DeleteItem(int row);
    void DeleteAllItems();

    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    // The owner's value kept in the row's first record.
    bool SetItemData(int row, std::uintptr_t data);
    std::uintptr_t GetItemData(int row) const;

    // -1 removes the box, 0 unchecks, 1 checks. False when out of range.
    bool SetCheckbox(int row, int column, int state);
    // -1 when out of range or without a box.
    int GetCheckbox(int row, int column) const;
    // The number of rows checked in the column; 0 when out of range.
    int CountCheckedItems(int column) const;

    // 0 no box, 1 unchecked, 2 checked; -1 when out of range.
    int GetHeaderCheckedState(int column) const;
    bool SetHeaderCheckedState(int column, int state);

    // A disabled row is drawn grey and is neither selected nor toggled.
    bool SetItemEnabled(int row, bool enabled);
    bool IsItemEnabled(int row) const;
    bool SetItemBold(int row, int column, bool bold);
    bool SetItemColors(int row, int column, const QColor& textColor, const QColor& backColor);
    // Index into the small images; -1 none.
    bool SetItemImage(int row, int column, int image);
    // The value is kept within 0..100; `format` takes one "%d" (empty: "%d%%").
    bool SetProgress(int row, int column, bool show, int value, const QString& format = {}, bool showText = true);
    bool SetColorBox(int row, int column, bool show, const QColor& color);
    // A copy of the cell's record; false when out of range.
    bool GetCellData(int row, int column, ClListCtrlData& data) const;

    // The cell's rectangle in viewport coordinates; false when out of range.
    bool GetSubItemRect(int row, int column, QRect& rect) const;
    // Repaints one cell at once.
    void UpdateSubItem(int row, int column);
    // Width plus the header's margin on both sides; a negative width sizes the
    // column to its contents first.
    virtual void SetColumnWidth(int column, int width);

    void SetSmallImages(std::vector<QPixmap> images);
    const std::vector<QPixmap>& GetSmallImages() const { return m_smallImages; }
    // With full-row select a selected row is highlighted in every cell, else in column 0 only.
    void SetFullRowSelect(bool on);
    bool IsFullRowSelect() const { return m_fullRowSelect; }
    void SetEllipsis(bool on) { m_ellipsis = on; }
    bool IsEllipsis() const { return m_ellipsis; }
    // The selected row with the lowest index; -1 when none.
    int GetFirstSelectedItem() const;
    // Selects and focuses the row and scrolls it into view; a disabled row is refused.
    bool SelectItem(int row);
    // Set when the user changed a check state.
    bool IsModified() const { return m_modified; }

    // The seven colours of the cells, read from the palette at each call, so a
    // new look or a window losing its activation is followed at once.
    ClListColors GetColors() const;
    // The colours a cell of `column` takes when its row is `selected`: the
    // highlight while the list has the focus, the face without it, and the
    // cell's own `base` colours when the selection does not reach the column.
    ClCellColors GetDrawColors(const ClCellColors& base, bool selected, int column) const;

    ClHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    ClListCtrlModel* GetModel() const { return m_model; }

signals:
    void CheckboxClicked(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // A header click: toggles the heading's box and sets every box of the column.
    void OnColumnClick(int column);
    // Toggles the cell's box as the user's click does; false when it has none.
    bool ToggleByUser(int row, int column);
    // The nearest enabled row from `row` in the direction, then the other; -1 when none.
    int FindEnabledRow(int row, bool downwards) const;

    ClListCtrlModel* m_model;
    ClHeaderCtrl* m_header;
    ClListCtrlDelegate* m_delegate;
    std::vector<QPixmap> m_smallImages;
    bool m_fullRowSelect = false;
    bool m_ellipsis = true;
    bool m_modified = false;
};
