#pragma once
// Moving one file without ever replacing what is already at the target.

#include <string>

// Renames within one file system; fails with EEXIST when the target exists and
// with EXDEV when the two paths lie on different file systems. 0 or the errno.
int RenameNoReplace(const std::string& source, const std::string& target);

// Renames, or across file systems copies (contents, permission bits and times),
// flushes the copy to disk and only then removes the source. The target is
// never replaced, and on any failure the source stays and no partial copy is
// left behind. 0 or the errno of the failure.
int MoveFileNoReplace(const std::string& source, const std::string& target);
