/*
 * Builds the rows' context menu, each action holding its command id as data, and shows it modally,
 * mapping the chosen action back to that id.
 */
#include "ui/results/ResultsMenu.h"

std::unique_ptr<QMenu> BuildResultsMenu(bool anySelected, QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    const auto add = [&](unsigned id, const char* text) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setEnabled(anySelected);
    };
    add(kResultsProperties, "File Properties");
    add(kResultsOpen, "Open File with Associated program");
    add(kResultsShowInFolder, "Open folder containing file");
    add(kResultsOpenTrash, "Open Recycle Bin");
    menu->addSeparator();
    add(kResultsDelete, "Delete this file");
    return menu;
}

unsigned ExecResultsMenu(QMenu& menu, const QPoint& globalPos)
{
    const QAction* chosen = menu.exec(globalPos);
    // A dismissed menu returns no action and gives kResultsNone, a value no item carries.
    return chosen ? chosen->data().toUInt() : kResultsNone;
}
