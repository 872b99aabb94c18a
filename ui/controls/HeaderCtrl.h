#pragma once
// The flat heading row of the check-box list. A heading whose check state is 1
// or 2 shows a 13 by 13 pixel box before its text; a click on a heading is
// reported as ColumnClicked; the second press of a double click is a click too.

#include <QHeaderView>

class ClHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    // Inset of a heading's content; the list uses it for cell images and widths.
    static constexpr int kMargin = 6;
    static constexpr int kCheckBoxSize = 13;

    explicit ClHeaderCtrl(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void ColumnClicked(int column);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    // Draws the box of a heading with one; returns the width it took.
    int DrawCheckBox(QPainter& painter, const QRect& rect, int state) const;
};
