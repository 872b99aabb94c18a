#include "engine/FolderPrefetcher.h"

#include "platform/FileDescriptor.h"
#include "platform/ParallelRunner.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

namespace {

// Readers beside the scan's own thread: the kernel answers several status
// calls at once, and a few readers keep far ahead of the walk.
unsigned ReaderCount()
{
    return ClParallelRunner::SuitableHelperCount() + 1;
}

// Drops "." and "..", and names the subfolders after their folder entries.
void MakeSubfolders(ClWalkFolder& folder)
{
    std::erase_if(folder.entries, [](const DirectoryEntry& entry) { return entry.IsDots(); });
    std::uint32_t index = 0;
    for (const auto& entry : folder.entries) {
        if (!entry.IsFolder())
            continue;
        auto child = std::make_unique<ClWalkFolder>();
        child->path = folder.path + entry.name + "/";
        child->parent = &folder;
        child->position = folder.position;
        child->position.push_back(index++);
        // A folder whose path the system would refuse is never opened: nothing
        // in it could be read, moved or deleted by its path later.
        if (child->path.size() > kLongestPath) {
            child->state = ClWalkFolder::State::TooLong;
            child->error = ENAMETOOLONG;
        }
        folder.subfolders.push_back(std::move(child));
    }
}

// A folder is given up with any folder above it. Only the flags are looked
// at: a folder being read may be filling its subfolders meanwhile.
bool IsGivenUp(const ClWalkFolder& folder)
{
    for (const ClWalkFolder* at = &folder; at; at = at->parent)
        if (at->cancelled)
            return true;
    return false;
}

} // namespace

ClFolderPrefetcher::ClFolderPrefetcher(const std::string& folder, std::set<FolderIdentity> excluded,
                                       std::set<FolderIdentity> walked, std::function<void()> hold,
                                       std::size_t readAhead)
    : m_excluded(std::move(excluded)),
      m_readAhead(readAhead),
      m_hold(std::move(hold)),
      m_root(std::make_unique<ClWalkFolder>()),
      m_helpers(std::make_unique<ClParallelRunner>(ClParallelRunner::SuitableHelperCount())),
      m_claimed(std::move(walked))
{
    m_root->path = folder;
    // The walk has checked the first folder and marked it walked already.
    m_root->readAgain = true;
    m_root->queued = true;
    m_queue.insert(m_root.get());
    const unsigned readers = ReaderCount();
    for (unsigned i = 0; i < readers; ++i) {
        try {
            m_readers.emplace_back(&ClFolderPrefetcher::ReaderLoop, this);
        } catch (const std::system_error&) {
            if (m_readers.empty())
                throw;
            break; // fewer readers only read more slowly
        }
    }
}

ClFolderPrefetcher::~ClFolderPrefetcher()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& reader : m_readers)
        reader.join();
}

void ClFolderPrefetcher::WaitFor(ClWalkFolder& folder)
{
    std::unique_lock lock(m_mutex);
    if (folder.state != ClWalkFolder::State::Pending)
        return;
    // The folder the walk waits for is read whatever the read-ahead holds.
    m_urgent = &folder;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return folder.state != ClWalkFolder::State::Pending; });
    m_urgent = nullptr;
}

void ClFolderPrefetcher::Taken(ClWalkFolder& folder)
{
    {
        std::lock_guard lock(m_mutex);
        m_listedAhead -= folder.entries.size();
    }
    m_changed.notify_all();
}

void ClFolderPrefetcher::ReadAgain(ClWalkFolder& folder)
{
    {
        std::lock_guard lock(m_mutex);
        folder.state = ClWalkFolder::State::Pending;
        folder.readAgain = true;
        folder.queued = true;
        m_queue.insert(&folder);
    }
    m_changed.notify_all();
}

void ClFolderPrefetcher::Cancel(ClWalkFolder& folder)
{
    std::lock_guard lock(m_mutex);
    folder.cancelled = true;
}

void ClFolderPrefetcher::Discard(ClWalkFolder& parent, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    parent.subfolders[index].reset();
}

void ClFolderPrefetcher::ReaderLoop()
{
    for (;;) {
        // Waits while the scan is paused; a stop ends the walk, which then ends the readers.
        if (m_hold)
            m_hold();
        ClWalkFolder* folder = nullptr;
        bool readAgain = false;
        bool cancelled = false;
        ClParallelRunner* helpers = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || CanTake(); });
            if (m_stopping)
                return;
            folder = Take();
            readAgain = std::exchange(folder->readAgain, false);
            cancelled = IsGivenUp(*folder);
            folder->cancelled = cancelled;
            ++m_busyReaders;
            // A large folder read alone (one folder holding everything) gets
            // the helpers for its files.
            if (m_queue.empty() && m_busyReaders == 1)
                helpers = m_helpers.get();
        }
        ClWalkFolder::State state = ClWalkFolder::State::Unreadable;
        try {
            state = Read(*folder, readAgain, cancelled, helpers);
        } catch (const std::bad_alloc&) {
            // The walk goes on without the folder, and says so.
            folder->error = ENOMEM;
        }
        Publish(*folder, state);
    }
}

bool ClFolderPrefetcher::CanTake() const
{
    if (m_urgent && m_urgent->queued)
        return true;
    return !m_queue.empty() && m_listedAhead < m_readAhead;
}

ClWalkFolder* ClFolderPrefetcher::Take()
{
    ClWalkFolder* folder = m_urgent && m_urgent->queued ? m_urgent : *m_queue.begin();
    m_queue.erase(folder);
    folder->queued = false;
    return folder;
}

ClWalkFolder::State ClFolderPrefetcher::Read(ClWalkFolder& folder, bool readAgain, bool cancelled,
                                             ClParallelRunner* helpers)
{
    using State = ClWalkFolder::State;
    if (cancelled)
        return State::Cancelled;
    // The walk's first folder may be named through a link; below it no link is taken.
    int error = 0;
    const ClFileDescriptor fd(OpenFolder(folder.path, folder.parent == nullptr, error));
    if (fd.Get() < 0) {
        folder.error = error;
        return State::Unreadable;
    }
    return ReadOpenFolder(folder, fd.Get(), readAgain, helpers);
}

ClWalkFolder::State ClFolderPrefetcher::ReadOpenFolder(ClWalkFolder& folder, int fd, bool readAgain,
                                                       ClParallelRunner* helpers)
{
    using State = ClWalkFolder::State;
    const auto identity = GetOpenFolderIdentity(fd);
    if (!identity) {
        folder.error = errno;
        return State::Unreadable;
    }
    folder.identity = *identity;
    if (folder.parent && m_excluded.contains(*identity))
        return State::Excluded;
    if (!Claim(*identity, readAgain))
        return State::Repeated;
    if (const int error = ReadDirectoryAt(fd, folder.entries, helpers, &folder.failures); error != 0) {
        folder.error = error;
        return State::Unreadable;
    }
    MakeSubfolders(folder);
    return State::Listed;
}

void ClFolderPrefetcher::Publish(ClWalkFolder& folder, ClWalkFolder::State state)
{
    {
        std::lock_guard lock(m_mutex);
        --m_busyReaders;
        // The walk reads nothing of the folder before its state changes here.
        folder.state = state;
        if (state == ClWalkFolder::State::Listed) {
            m_listedAhead += folder.entries.size();
            for (auto& child : folder.subfolders) {
                if (child->state != ClWalkFolder::State::Pending)
                    continue;
                child->queued = true;
                m_queue.insert(child.get());
            }
        }
    }
    m_changed.notify_all();
}

bool ClFolderPrefetcher::Claim(const FolderIdentity& identity, bool readAgain)
{
    std::lock_guard lock(m_mutex);
    const bool first = m_claimed.insert(identity).second;
    return first || readAgain;
}
