#pragma once
// What the ribbon shows when the pointer rests on a command, on its buttons and
// in its menus alike: the command's title and, under it, what it does.

class QMenu;
class QString;

// The title over the description, both shown as plain text (a file name from
// the recent files is never read as markup). A description wider than a
// tooltip should be is broken at blanks into lines of a readable width; one
// that only repeats the title is left out.
QString RibbonToolTip(const QString& title, const QString& description);

// The items of `menu` show the ribbon's tooltip of their command (its tooltip
// and its status prompt); an item without a prompt, such as a heading, shows
// none. Qt's menus show no tooltip of their own.
void ShowRibbonToolTips(QMenu& menu);
