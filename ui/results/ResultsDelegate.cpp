/*
 * Copies each cell's row background into the base and window colours of every palette group and
 * sets black text, so check boxes and text sit on the row colour even when the list is inactive or
 * disabled.
 */
#include "ui/results/ResultsDelegate.h"

void ClResultsDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor row = option->backgroundBrush.color();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::Base, row);
        option->palette.setColor(group, QPalette::Window, row);
        option->palette.setColor(group, QPalette::Text, QColor(0, 0, 0));
        option->palette.setColor(group, QPalette::WindowText, QColor(0, 0, 0));
    }
}
