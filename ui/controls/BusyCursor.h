#pragma once
// The wait cursor for as long as the object lives; nests.

#include <QGuiApplication>

class ClBusyCursor {
public:
    ClBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ClBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    ClBusyCursor(const ClBusyCursor&) = delete;
    ClBusyCursor& operator=(const ClBusyCursor&) = delete;
};
