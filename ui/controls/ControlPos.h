#pragma once
// Keeps the child controls of a resizable window anchored to its right and
// bottom edges. The window's design size is a floor: while the window is
// smaller, the controls keep their design layout. The layout is incremental:
// every size change must reach MoveControls exactly once, in order.

#include <QPointer>
#include <QSize>

#include <vector>

class QWidget;

class ClControlPos {
public:
    // Anchor flags, combinable.
    enum : int {
        kMoveRight = 1,
        kMoveDown = 2,
        kStretchWidth = 4,
        kStretchHeight = 8,
    };

    ClControlPos() = default;
    virtual ~ClControlPos() = default;
    ClControlPos(const ClControlPos&) = delete;
    ClControlPos& operator=(const ClControlPos&) = delete;

    // The window whose size drives the layout; not owned.
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetDesignSize(QSize size) { m_design = size; }
    QSize GetDesignSize() const { return m_design; }
    QSize GetLastSize() const { return m_last; }

    // False without a parent or when `control` is not the parent's child.
    bool AddControl(QWidget* control, int flags);
    void RemoveAllControls() { m_controls.clear(); }

    // The controls were just placed at their design layout for `design`.
    void ResetLayout(QSize design)
    {
        m_design = design;
        m_last = design;
    }
    // As above, for a window that may be smaller than its design: down to
    // `smallest` the controls follow their anchors, below it nothing moves.
    void ResetLayout(QSize design, QSize smallest)
    {
        m_design = smallest;
        m_last = design;
    }
    // The last size := the parent's current size.
    virtual void UpdateParentSize();
    // Moves and stretches the controls by the change since the last call.
    virtual void MoveControls();

private:
    struct Record {
        QPointer<QWidget> control;
        int flags = 0;
    };

    QPointer<QWidget> m_parent;
    QSize m_last{0, 0};
    QSize m_design{0, 0};
    std::vector<Record> m_controls;
};
