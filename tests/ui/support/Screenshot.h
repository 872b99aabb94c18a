#pragma once
// Saves a picture of a widget as <name>.png when KELVARON_SCREENSHOT_DIR names a
// folder, so a person can look at what a test showed; otherwise does nothing.

#include <QString>
#include <QWidget>

#include <cstdlib>

inline void SaveScreenshot(QWidget& widget, const char* name)
{
    if (const char* folder = std::getenv("KELVARON_SCREENSHOT_DIR"))
        widget.grab().save(QString(folder) + "/" + name + ".png");
}
