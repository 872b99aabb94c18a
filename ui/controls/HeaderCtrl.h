#pragma once
// The flat heading row of the check-box list. A heading whose check state is 1
// or 2 shows a 13 by 13 pixel box before its text; a click on a heading is
// reported as ColumnClicked; a double click is two clicks.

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
    void paintEvent(QPaintEvent* event) override;
    // The window system gives a double click's second press as a double click
    // alone: it is taken as a press, so its release clicks once more.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    // The whole row inside `clip`: the face colour, then every heading in the
    // order it is shown.
    void DrawHeader(QPainter& painter, const QRect& clip) const;
    // One heading: its check box, then its text, inside the margin; a
    // separator at its right and a line under it.
    void DrawItem(QPainter& painter, const QRect& rect, int logicalIndex) const;
    // The heading's check box when it has one; returns the width it took.
    int DrawImage(QPainter& painter, const QRect& rect, int state) const;
    void DrawText(QPainter& painter, const QRect& rect, int logicalIndex) const;
};
