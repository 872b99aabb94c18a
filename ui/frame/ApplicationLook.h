#pragma once
// The application looks 210 to 218 as Qt styles and palettes, and where the
// chosen look is kept: the "Workspace" section's "ApplicationLook" value.

#include <QPalette>
#include <QString>

class ClAppSettings;

inline constexpr int kDefaultApplicationLook = 216;

// The look whose style and colours an id gets: 210 to 218 their own; any other
// id those of the default look. Such an id is still the window's look: it is
// kept, written back as it is, and no Style menu item is marked for it.
int NormalizeApplicationLook(int id);
// The Qt style ("Windows" or "Fusion") and the palette of a look.
QString ApplicationLookStyle(int id);
QPalette ApplicationLookPalette(int id);
// Sets the look's style and palette on the whole application.
void ApplyApplicationLook(int id);

// The stored look as it is, or the default when none is stored or the
// settings file could not be read.
int ReadApplicationLook(const ClAppSettings& settings);
// Saves the look unless the file already gives it (stored, or the default
// when none is stored). Dropped when the settings file could not be read.
// False when the save failed (the settings tell why).
bool WriteApplicationLook(const ClAppSettings& settings, int id);
