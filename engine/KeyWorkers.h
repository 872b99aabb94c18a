#pragma once
// A pool of threads, one per core, that works through the items 0 to n-1 of a
// pass ahead of the scan's own thread, which takes the results in item order.
// First come the survey rounds: in each, `survey` runs for every item, then
// `settle` once, before the next round starts. Then `compute` runs for every
// item. Before each item a thread calls `mustStop`, which waits while the scan
// is paused and tells whether it was stopped; once it has said so, every item
// left is skipped.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ClKeyWorkers {
public:
    struct SurveyRound {
        std::function<void(std::size_t)> survey;
        std::function<void()> settle;
    };
    struct Jobs {
        std::vector<SurveyRound> surveys;
        std::function<void(std::size_t)> compute;
        std::function<bool()> mustStop;
    };

    ClKeyWorkers(std::size_t itemCount, Jobs jobs, unsigned threadCount = DefaultThreadCount());
    // Skips what is left and waits for every thread.
    ~ClKeyWorkers();
    ClKeyWorkers(const ClKeyWorkers&) = delete;
    ClKeyWorkers& operator=(const ClKeyWorkers&) = delete;

    // Waits until the item has been computed or skipped; true when computed.
    bool WaitFor(std::size_t item);

    static unsigned DefaultThreadCount();

private:
    enum : std::uint8_t { kPending, kComputed, kSkipped };

    struct RoundProgress {
        std::size_t next = 0;
        std::size_t done = 0;
        bool settled = false;
    };

    void Work();
    void RunSurvey(std::size_t round);
    void WaitForSettled(std::size_t round);
    void RunCompute();
    bool TakeNext(std::size_t& next, std::size_t& item);
    bool ShouldSkip();
    void Finish(std::size_t item, std::uint8_t state);

    const std::size_t m_itemCount;
    const Jobs m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // All guarded by m_mutex.
    std::vector<std::uint8_t> m_states;
    std::vector<RoundProgress> m_rounds;
    std::size_t m_nextCompute = 0;
    bool m_skipRest = false;
    std::vector<std::jthread> m_threads;
};
