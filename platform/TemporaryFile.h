#pragma once
// A new file made beside another, for writing a file out of sight and then
// renaming it onto its name: the rename replaces whatever stands at the name
// (an older file, a link, a pipe) without following or opening it.

#include <string>

// Creates a new, empty regular file in the folder of `path` under a unique
// hidden name, which goes to `temporary`. The file is made exclusively and never
// through a link, so nothing that stands there already is opened; it gets the
// usual permissions (0666 less the umask). Returns the descriptor, open for
// writing, or -1 with errno set.
int CreateTemporaryBeside(const std::string& path, std::string& temporary);
