#pragma once
// The desktop's opener, xdg-open: it hands a file, a folder or a web address
// to the program the user chose for that kind of target, and says by its exit
// code why it opened nothing.

#include <string>

// The program started to open anything.
inline constexpr const char* kDesktopOpener = "xdg-open";

// No program (browser, handler, file manager) was found for the target.
inline constexpr int kOpenerFoundNoProgram = 3;
// A program was found, but it failed to open the target.
inline constexpr int kOpenerProgramFailed = 4;

// "xdg-open could not be started (No such file or directory)": when the opener
// itself cannot start, the fault is the opener's, so it is named, never the
// file it was to open.
std::string OpenerNotStartedText(const std::string& opener, int error);
