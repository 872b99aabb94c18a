#pragma once
// A message box titled with the program's name whose text is always plain text:
// folder names and masks in it are shown as they are, never read as markup.
// The box never grows beyond its screen: a text too long for it is shown cut
// (an over-long line in its middle, the lines beyond the room left out), and
// the whole text is under the box's details.

#include <QMessageBox>

class QFontMetrics;

QMessageBox::StandardButton ShowPlainMessage(QWidget* parent, const QString& text,
                                             QMessageBox::Icon icon = QMessageBox::NoIcon,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The part of `text` a box shows on a screen with `available` room, measured
// in `metrics`: `text` itself when it fits.
QString FitMessageText(const QString& text, const QFontMetrics& metrics, QSize available);
