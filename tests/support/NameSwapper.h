#pragma once
// Two names that exchange what they hold again and again, on a thread of their
// own, until stopped: a file and a pipe or device beside it, for readers that
// must read only what they looked at.

#include "support/TempTree.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

// One exchange of the two names: 0, or -1 with errno set.
inline int ExchangeNames(const std::string& one, const std::string& other)
{
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE));
}

// True where the file system can exchange two names at all.
inline bool CanExchangeNames(TempTree& tree)
{
    const std::string one = tree.Write("probe-one", "1");
    const std::string other = tree.Write("probe-other", "2");
    const bool exchanged = ExchangeNames(one, other) == 0;
    std::filesystem::remove(one);
    std::filesystem::remove(other);
    return exchanged;
}

class NameSwapper {
public:
    NameSwapper(std::string one, std::string other) : m_one(std::move(one)), m_other(std::move(other))
    {
        m_thread = std::thread([this] {
            while (!m_stop.load())
                if (ExchangeNames(m_one, m_other) == 0)
                    m_swaps.fetch_add(1);
        });
    }
    ~NameSwapper() { Stop(); }
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

    void Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    long Swaps() const { return m_swaps.load(); }

private:
    const std::string m_one;
    const std::string m_other;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_swaps{0};
    std::thread m_thread;
};
