#pragma once
// Reads the folders of one walk ahead of it, on a few threads. The walk itself
// stays on the scan's thread and takes the folders in its own depth-first
// order, so the records, their order and every message come out exactly as a
// walk that reads each folder when it gets there. The folders form a tree that
// mirrors the walk: each listed folder holds one child per folder entry, in
// entry order, and the readers always take the pending folder that comes first
// in the walk's order, so the folder the walk waits for is read first.
// How far they may read ahead is bounded by the entries listed and not yet taken.

#include "platform/DirectoryReader.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class ClParallelRunner;

struct ClWalkFolder {
    enum class State : std::uint8_t {
        Pending,    // not read yet
        Listed,     // entries, failures and subfolders are filled in
        Unreadable, // could not be opened or looked at: see error
        TooLong,    // its path is longer than the system takes
        Excluded,   // it is one of the excluded folders
        Repeated,   // another spelling of it was read first in this walk
        Cancelled,  // a folder above it was given up
    };

    std::string path; // with one trailing "/"
    ClWalkFolder* parent = nullptr;
    // The indexes of the subfolders that lead here from the walk's first folder:
    // their order is the walk's order.
    std::vector<std::uint32_t> position;

    // Written by a reader before the state leaves Pending; read by the walk
    // after. The state itself changes only under the readers' lock.
    State state = State::Pending;
    int error = 0;
    FolderIdentity identity;
    std::vector<DirectoryEntry> entries;                   // without "." and ".."
    std::vector<DirectoryFailure> failures;                // entries that could not be looked at
    std::vector<std::unique_ptr<ClWalkFolder>> subfolders; // one per folder entry

    // The readers' own, under their lock.
    bool queued = false;
    bool cancelled = false;
    bool readAgain = false;
};

class ClFolderPrefetcher {
public:
    // Readers start on `folder` at once. `excluded`: folders never read;
    // `walked`: folders already walked in this scan, read only when asked again.
    // `hold` runs before each folder and waits while the scan is paused.
    // `readAhead`: how many entries may be listed and not yet taken before the
    // readers wait for the walk.
    ClFolderPrefetcher(const std::string& folder, std::set<FolderIdentity> excluded, std::set<FolderIdentity> walked,
                       std::function<void()> hold, std::size_t readAhead = kReadAheadEntries);
    // Stops the readers and waits for them.
    ~ClFolderPrefetcher();
    ClFolderPrefetcher(const ClFolderPrefetcher&) = delete;
    ClFolderPrefetcher& operator=(const ClFolderPrefetcher&) = delete;

    ClWalkFolder& Root() { return *m_root; }
    // Waits until the folder has left the Pending state.
    void WaitFor(ClWalkFolder& folder);
    // The walk has taken the folder's entries: they no longer hold the readers back.
    void Taken(ClWalkFolder& folder);
    // Reads a Repeated folder after all: the walk found its other spelling not walked yet.
    void ReadAgain(ClWalkFolder& folder);
    // The walk skips a folder that was listed: nothing below it is read any more.
    void Cancel(ClWalkFolder& folder);
    // Frees a subfolder the walk has finished with, and everything below it.
    // Only for a subtree with no folder left pending.
    void Discard(ClWalkFolder& parent, std::size_t index);

    // About 5 MB of entries.
    static constexpr std::size_t kReadAheadEntries = 1 << 16;

private:
    struct ByWalkOrder {
        bool operator()(const ClWalkFolder* a, const ClWalkFolder* b) const { return a->position < b->position; }
    };

    void ReaderLoop();
    bool CanTake() const;
    ClWalkFolder* Take();
    // Reads the folder into its fields, all but the state, which it returns.
    ClWalkFolder::State Read(ClWalkFolder& folder, bool readAgain, bool cancelled, ClParallelRunner* helpers);
    ClWalkFolder::State ReadOpenFolder(ClWalkFolder& folder, int fd, bool readAgain, ClParallelRunner* helpers);
    // Sets the state the walk waits for, and queues the subfolders.
    void Publish(ClWalkFolder& folder, ClWalkFolder::State state);
    bool Claim(const FolderIdentity& identity, bool readAgain);

    const std::set<FolderIdentity> m_excluded;
    const std::size_t m_readAhead;
    std::function<void()> m_hold;
    std::unique_ptr<ClWalkFolder> m_root;
    std::unique_ptr<ClParallelRunner> m_helpers;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex.
    std::set<ClWalkFolder*, ByWalkOrder> m_queue;
    std::set<FolderIdentity> m_claimed;
    ClWalkFolder* m_urgent = nullptr;
    std::size_t m_listedAhead = 0;
    std::size_t m_busyReaders = 0;
    bool m_stopping = false;

    std::vector<std::thread> m_readers;
};
