#pragma once
// Saves a picture of a widget as <name>.png when KELVARON_SCREENSHOT_DIR names a
// folder, so a person can look at what a test showed; otherwise does nothing.
// With KELVARON_SCREENSHOT_DARK set the picture is taken in a dark palette.

#include <QPalette>
#include <QString>
#include <QWidget>

#include <cstdlib>

inline QPalette DarkScreenshotPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(60, 60, 64));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(38, 110, 190));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    dark.setColor(QPalette::Dark, QColor(20, 20, 20));
    dark.setColor(QPalette::Shadow, QColor(0, 0, 0));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return dark;
}

inline void SaveScreenshot(QWidget& widget, const char* name)
{
    const char* folder = std::getenv("KELVARON_SCREENSHOT_DIR");
    if (!folder)
        return;
    const QPalette before = widget.palette();
    if (std::getenv("KELVARON_SCREENSHOT_DARK"))
        widget.setPalette(DarkScreenshotPalette());
    widget.grab().save(QString(folder) + "/" + name + ".png");
    widget.setPalette(before);
}
