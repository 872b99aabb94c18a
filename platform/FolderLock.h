#pragma once
// An advisory lock on a folder, for runs of the program that take turns at a
// file in it. It is taken on a descriptor of the folder itself, opened without
// blocking, so nothing that stands at any name can block or delay it and no
// lock file is ever made or removed; the system drops it when the descriptor
// closes or the process ends, so it never goes stale.

#include "platform/FileDescriptor.h"

#include <string>

class ClFolderLock {
public:
    // Tries to take the lock for up to `waitMs` milliseconds; Held() tells
    // whether it was had. A folder that cannot be opened gives no lock.
    ClFolderLock(const std::string& folder, int waitMs);
    ClFolderLock(const ClFolderLock&) = delete;
    ClFolderLock& operator=(const ClFolderLock&) = delete;

    bool Held() const { return m_held; }

private:
    // Closing it releases the lock.
    ClFileDescriptor m_folder;
    bool m_held = false;
};
