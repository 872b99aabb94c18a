#pragma once
// Notes, for every program the desktop services start, whether the pointer
// showed busy at that moment: the launcher takes on the watch of a program
// (a child object of its own) as soon as the system has started it, still
// inside the start.

#include "ui/desktop/ProgramLauncher.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>

#include <vector>

class BusyAtOpenerStart : public QObject {
public:
    BusyAtOpenerStart() { qApp->installEventFilter(this); }
    ~BusyAtOpenerStart() override { qApp->removeEventFilter(this); }

    // One entry per program started, in order: true when the pointer was busy.
    const std::vector<bool>& Starts() const { return m_starts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && qobject_cast<ClProgramLauncher*>(watched))
            m_starts.push_back(QApplication::overrideCursor() != nullptr);
        return false;
    }

private:
    std::vector<bool> m_starts;
};
