#pragma once
// A pool of threads, one per core, that works through the items 0 to n-1 of a
// pass ahead of the scan's own thread, which takes the results in item order.
// First come the survey rounds: in each, `survey` runs for every item, then
// `settle` once, before the next round starts. Then `compute` runs for every
// item. Before each item a thread calls `mustStop`, which waits while the scan
// is paused and tells whether it was stopped; once it has said so, every item
// left is skipped. Items are handed out and finished without a lock: a pass
// over a million small files would otherwise spend its time on the lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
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
    // `whileWaiting`, when given, is called after each 100 ms of waiting: the
    // caller can take part in a pause there while the threads hold.
    bool WaitFor(std::size_t item, const std::function<void()>& whileWaiting = {});

    static unsigned DefaultThreadCount();

private:
    enum : std::uint8_t { kPending, kComputed, kSkipped };
    static constexpr std::size_t kNobody = SIZE_MAX;

    struct RoundProgress {
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
        bool settled = false; // under m_mutex
    };

    void Work();
    void RunSurvey(std::size_t round);
    void WaitForSettled(std::size_t round);
    void RunCompute();
    bool TakeNext(std::atomic<std::size_t>& next, std::size_t& item) const;
    bool ShouldSkip();
    void Finish(std::size_t item, std::uint8_t state);

    const std::size_t m_itemCount;
    const Jobs m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_states;
    std::unique_ptr<RoundProgress[]> m_rounds;
    std::atomic<std::size_t> m_nextCompute{0};
    std::atomic<bool> m_skipRest{false};
    // The item the scan's thread sleeps on, or kNobody.
    std::atomic<std::size_t> m_awaited{kNobody};
    std::vector<std::jthread> m_threads;
};
