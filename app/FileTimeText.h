#pragma once
// A file's time as the user reads it.

#include "engine/FileInfo.h"

#include <string>

// The local date and time in the user's locale, the date alone at exactly
// midnight; "Invalid DateTime" for a time that cannot be shown.
std::string FormatFileTime(FileTime time);
