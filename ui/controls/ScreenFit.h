#pragma once
// Windows that fit their screen. A window opens at the size it was designed
// for where the screen's free area holds it, else at a share of that area that
// leaves room for the title bar and the desktop's panels. A dialog whose design
// is too large for a small screen may be made smaller than its design, its
// controls following their anchors.

#include "ui/controls/ControlPos.h"

#include <QSize>

#include <initializer_list>

class QDialog;
class QWidget;

// The free area of the screen `window` opens on (its parent's, else its own or
// the primary one); not valid when there is no screen.
QSize AvailableScreenSize(const QWidget& window);

// `wanted` when it fits the screen `window` opens on (its parent's, else the
// primary one), else bounded to that share; never below the window's minimum size.
QSize OpeningSize(const QWidget& window, QSize wanted);

struct ClAnchor {
    QWidget* control;
    int flags; // ClControlPos's
};

// For a dialog not shown yet whose controls stand at their places for
// `design`: it may be resized down to `smallest`, `positioner` moving the
// controls (the dialog passes every resize to ClControlPos::MoveControls), and
// it opens at its opening size.
void AnchorDialog(QDialog& dialog, ClControlPos& positioner, QSize design, QSize smallest,
                  std::initializer_list<ClAnchor> anchors);
