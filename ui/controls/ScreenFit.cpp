/*
 * Finds the free area of the screen a window opens on and bounds a wanted opening size to it, then
 * uses that to open anchored dialogs, which first record their design layout and then shrink.
 */
#include "ui/controls/ScreenFit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The share of the free area an oversized window gets.
constexpr double kLargestScreenShare = 0.9;

const QScreen* OpeningScreen(const QWidget& window)
{
    if (const QWidget* parent = window.parentWidget())
        return parent->screen();
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

} // namespace

QSize AvailableScreenSize(const QWidget& window)
{
    const QScreen* screen = OpeningScreen(window);
    return screen ? screen->availableGeometry().size() : QSize();
}

QSize OpeningSize(const QWidget& window, QSize wanted)
{
    const QSize available = AvailableScreenSize(window);
    if (!available.isValid())
        return wanted;
    if (wanted.width() <= available.width() && wanted.height() <= available.height())
        return wanted;
    // Both sides are bounded even when only one is too large: wanted 800x900 with 1000x800 free
    // gives 800x720.
    return wanted.boundedTo(available * kLargestScreenShare).expandedTo(window.minimumSize());
}

void AnchorDialog(QDialog& dialog, ClControlPos& positioner, QSize design, QSize smallest,
                  std::initializer_list<ClAnchor> anchors)
{
    // The dialog takes its design size first so the recorded layout matches the controls' places;
    // the resize to the opening size comes only after the anchors are set.
    dialog.resize(design);
    positioner.SetParent(&dialog);
    positioner.ResetLayout(design, smallest);
    for (const ClAnchor& anchor : anchors)
        positioner.AddControl(anchor.control, anchor.flags);
    dialog.setMinimumSize(smallest);
    dialog.setSizeGripEnabled(true);
    dialog.resize(OpeningSize(dialog, design));
}
