#pragma once
// ".kvr" registered with the desktop the freedesktop way: a shared-mime-info
// package naming the type and a desktop entry that opens it with this program,
// both in the user's data folder and written only when missing.

#include <string>

inline constexpr const char* kKelvaronMimeType = "application/x-kelvaron";

// The data folder's package file and desktop entry.
std::string MimePackagePath(const std::string& dataHome);
std::string DesktopEntryPath(const std::string& dataHome);

std::string MimePackageText();
// The entry starts `programPath` with the file to open.
std::string DesktopEntryText(const std::string& programPath);

// One argument of a desktop entry's Exec line: quoted when it holds a reserved
// character, "%" doubled, then escaped as a string value.
std::string QuoteExecArgument(const std::string& argument);

// Writes whichever of the two files is missing; a link at either name to a file
// not yet made counts as missing, and is written through. The entry is left
// out when the program's path is not UTF-8, which a desktop entry cannot hold.
// True when both files exist afterwards.
bool RegisterShellFileTypes(const std::string& dataHome, const std::string& programPath);
