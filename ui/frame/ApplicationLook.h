#pragma once
// The application looks 210 to 218 as Qt styles and palettes, and where the
// chosen look is kept: the "Workspace" section's "ApplicationLook" value.

#include <QPalette>
#include <QString>

class ClAppSettings;

inline constexpr int kDefaultApplicationLook = 216;

// The look an id gives: 210 to 218 themselves; any other id the default look,
// so a damaged settings file still leaves the window a look and a radio mark.
int NormalizeApplicationLook(int id);
// The Qt style ("Windows" or "Fusion") and the palette of a look.
QString ApplicationLookStyle(int id);
QPalette ApplicationLookPalette(int id);
// Sets the look's style and palette on the whole application.
void ApplyApplicationLook(int id);

// The stored look as it is, or the default when none is stored.
int ReadApplicationLook(const ClAppSettings& settings);
void WriteApplicationLook(const ClAppSettings& settings, int id);
