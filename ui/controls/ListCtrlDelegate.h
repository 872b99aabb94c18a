#pragma once
// Paints the cells of the check-box list from their records: a progress bar, a
// check box, a colour swatch, or an image followed by text, in that order of
// precedence. Selection colours apply to check-box, image and text cells.

#include <QStyledItemDelegate>

class ClListCtrl;
struct ClCellColors;
struct ClListCtrlData;

// "%d" in `format` becomes the value and "%%" a single "%"; nothing else is
// interpreted, so no format can read past its one argument. Empty: "<value>%".
QString FormatProgressText(const QString& format, int value);

class ClListCtrlDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ClListCtrlDelegate(ClListCtrl& list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    using Colors = ClCellColors;
    // The cell's own colours, its text grey when the row is disabled.
    Colors BaseColors(const ClListCtrlData& cell, bool rowEnabled) const;
    void DrawProgress(QPainter& painter, const QRect& cell, const ClListCtrlData& data, const Colors& base) const;
    void DrawColorBox(QPainter& painter, const QRect& cell, const ClListCtrlData& data) const;
    void DrawCheckbox(QPainter& painter, const QRect& cell, const ClListCtrlData& data, const Colors& colors,
                      bool rowEnabled, const QFont& font) const;
    // Returns the width the image took.
    int DrawImage(QPainter& painter, const QRect& cell, const ClListCtrlData& data, const Colors& colors) const;
    void DrawText(QPainter& painter, const QRect& cell, const ClListCtrlData& data, const Colors& colors, int column,
                  QFont font) const;
    // The sunken trough of progress and swatch cells; returns its inside.
    QRect DrawTrough(QPainter& painter, const QRect& cell) const;

    ClListCtrl& m_list;
};
