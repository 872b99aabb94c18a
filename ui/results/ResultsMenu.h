#pragma once
// The menu of the duplicate list's rows.

#include <QMenu>

#include <memory>

// The menu's command ids.
enum ClResultsCommand : unsigned {
    kResultsNone = 0,
    kResultsProperties = 100001,
    kResultsOpen = 100002,
    kResultsShowInFolder = 100003,
    kResultsOpenTrash = 100004,
    kResultsDelete = 100005,
};

// The five items and a separator before the last; every item is disabled when
// no row is selected. Each action carries its command id as data.
std::unique_ptr<QMenu> BuildResultsMenu(bool anySelected, QWidget* parent);

// Shows the menu at `globalPos` and returns the chosen id, kResultsNone when dismissed.
unsigned ExecResultsMenu(QMenu& menu, const QPoint& globalPos);
