#pragma once
// Draws the duplicate list's cells in the rows' own colours (white or light
// blue with black text) whatever the look, check boxes included, while the
// list's empty area keeps the look's colours. A disabled list (the window is
// disabled during file operations and unattended scans) keeps them too, so its
// check boxes still read as boxes on the row, ticked or not.

#include <QStyledItemDelegate>

class ClResultsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
