#pragma once
// A few helper threads that share the items of one job with the calling thread.
// The folder walk uses them to look at the files of a folder side by side: on a
// large tree the status calls, one per file, are most of the walk's time, and the
// kernel answers several of them at once.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ClParallelRunner {
public:
    // Starts `helpers` threads; with 0 every job runs on the caller alone.
    explicit ClParallelRunner(unsigned helpers);
    // Stops the helpers and waits for them.
    ~ClParallelRunner();
    ClParallelRunner(const ClParallelRunner&) = delete;
    ClParallelRunner& operator=(const ClParallelRunner&) = delete;

    // Calls work(i) once for every i below count, on the helpers and the calling
    // thread, in no particular order; returns when every call has returned.
    // work must not throw.
    void ForEach(std::size_t count, const std::function<void(std::size_t)>& work);

    // A helper count that suits this machine: one less than its processors, at most 3.
    static unsigned SuitableHelperCount();

private:
    struct Job {
        const std::function<void(std::size_t)>* work = nullptr;
        std::size_t count = 0;
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
    };

    static void RunItems(Job& job);
    void HelperLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // The job the helpers join; a helper that wakes late finds no item left in it.
    std::shared_ptr<Job> m_job;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
