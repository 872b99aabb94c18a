#pragma once
// A message box titled with the program's name whose text is always plain text:
// folder names and masks in it are shown as they are, never read as markup.

#include <QMessageBox>

QMessageBox::StandardButton ShowPlainMessage(QWidget* parent, const QString& text,
                                             QMessageBox::Icon icon = QMessageBox::NoIcon,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
