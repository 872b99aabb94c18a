#pragma once
// Moving one file without ever replacing what is already at the target, and
// only while its entry still names the file the caller means.

#include <functional>
#include <string>

class ClFolderEntry;
struct ClFileIdentity;

// Renames the entry `fromName` of the folder `fromFolder` to `toName` in
// `toFolder` (descriptors, or AT_FDCWD for paths); fails with EEXIST when the
// target exists and with EXDEV across file systems or mounts. 0 or the errno.
int RenameNoReplace(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName);

// Called after each block a move across file systems has copied.
using ClCopyHook = std::function<void()>;

// Moves the file `source` names, which must still be the file `expected`
// describes, to the path `target`. Within one file system a rename; across
// file systems a copy (contents, owner, permission bits and times) that is
// flushed to disk, after which the source's entry is removed only when it still
// names the copied file, unchanged since the copy began. Otherwise the copy is
// removed and the source stays (ESTALE). The target is never replaced, and on
// any failure the source stays and no partial copy is left. 0 or the errno.
int MoveFileNoReplace(const ClFolderEntry& source, const ClFileIdentity& expected, const std::string& target,
                      const ClCopyHook& afterBlock = {});
