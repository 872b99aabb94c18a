#include "ui/controls/ControlPos.h"

#include <QWidget>

#include <algorithm>

bool ClControlPos::AddControl(QWidget* control, int flags)
{
    if (!m_parent || !control || control->parentWidget() != m_parent)
        return false;
    m_controls.push_back(Record{control, flags});
    return true;
}

void ClControlPos::UpdateParentSize()
{
    if (m_parent)
        m_last = m_parent->size();
}

// The changes are measured between sizes clamped from below by the design
// size: shrinking to the design size or below restores the design layout, and
// below it nothing moves.
void ClControlPos::MoveControls()
{
    if (!m_parent)
        return;
    const QSize now = m_parent->size();
    const int dx = std::max(now.width(), m_design.width()) - std::max(m_last.width(), m_design.width());
    const int dy = std::max(now.height(), m_design.height()) - std::max(m_last.height(), m_design.height());
    for (const Record& record : m_controls) {
        if (!record.control)
            continue;
        QRect r = record.control->geometry();
        if (record.flags & kStretchHeight)
            r.setBottom(r.bottom() + dy);
        if (record.flags & kStretchWidth)
            r.setRight(r.right() + dx);
        if (record.flags & kMoveDown)
            r.translate(0, dy);
        if (record.flags & kMoveRight)
            r.translate(dx, 0);
        record.control->setGeometry(r);
    }
    UpdateParentSize();
}
