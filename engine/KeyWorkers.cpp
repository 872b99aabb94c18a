#include "engine/KeyWorkers.h"

#include <algorithm>
#include <chrono>
#include <exception>

ClKeyWorkers::ClKeyWorkers(std::size_t itemCount, Jobs jobs, unsigned threadCount)
    : m_itemCount(itemCount),
      m_jobs(std::move(jobs)),
      m_states(std::make_unique<std::atomic<std::uint8_t>[]>(itemCount)),
      m_rounds(std::make_unique<RoundProgress[]>(m_jobs.surveys.size()))
{
    for (std::size_t i = 0; i < itemCount; ++i)
        m_states[i].store(kPending, std::memory_order_relaxed);
    if (itemCount == 0)
        return;
    const auto count = std::clamp<std::size_t>(threadCount, 1, itemCount);
    m_threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_threads.emplace_back([this] { Work(); });
}

ClKeyWorkers::~ClKeyWorkers()
{
    m_skipRest = true;
    {
        // Wakes threads that wait for a round to settle.
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
    m_threads.clear(); // joins
}

unsigned ClKeyWorkers::DefaultThreadCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

bool ClKeyWorkers::WaitFor(std::size_t item, const std::function<void()>& whileWaiting)
{
    std::uint8_t state = m_states[item].load();
    if (state == kPending) {
        std::unique_lock lock(m_mutex);
        m_awaited = item;
        // Finish stores the state before it looks at m_awaited, and this looks
        // at the state after storing m_awaited: one of the two sees the other.
        const auto done = [&] { return (state = m_states[item].load()) != kPending; };
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(100), done)) {
            if (!whileWaiting)
                continue;
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
        m_awaited = kNobody;
    }
    return state == kComputed;
}

void ClKeyWorkers::Work()
{
    for (std::size_t round = 0; round < m_jobs.surveys.size(); ++round) {
        RunSurvey(round);
        WaitForSettled(round);
    }
    RunCompute();
}

void ClKeyWorkers::RunSurvey(std::size_t round)
{
    const SurveyRound& jobs = m_jobs.surveys[round];
    RoundProgress& progress = m_rounds[round];
    std::size_t item;
    while (TakeNext(progress.next, item)) {
        if (jobs.survey && !ShouldSkip()) {
            try {
                jobs.survey(item);
            } catch (const std::exception&) {
                // An item without a survey is simply read in full later.
            }
        }
        // The last item done settles the round: every survey is written and
        // published to it through the counter.
        if (progress.done.fetch_add(1) + 1 != m_itemCount)
            continue;
        if (jobs.settle && !ShouldSkip())
            jobs.settle();
        {
            std::lock_guard lock(m_mutex);
            progress.settled = true;
        }
        m_changed.notify_all();
    }
}

void ClKeyWorkers::WaitForSettled(std::size_t round)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_rounds[round].settled || m_skipRest.load(); });
}

void ClKeyWorkers::RunCompute()
{
    std::size_t item;
    while (TakeNext(m_nextCompute, item)) {
        if (ShouldSkip()) {
            Finish(item, kSkipped);
            continue;
        }
        try {
            m_jobs.compute(item);
            Finish(item, kComputed);
        } catch (const std::exception&) {
            Finish(item, kSkipped);
        }
    }
}

bool ClKeyWorkers::TakeNext(std::atomic<std::size_t>& next, std::size_t& item) const
{
    item = next.fetch_add(1);
    return item < m_itemCount;
}

bool ClKeyWorkers::ShouldSkip()
{
    if (m_skipRest.load())
        return true;
    // Waits here while the scan is paused: every thread holds between files.
    if (!m_jobs.mustStop || !m_jobs.mustStop())
        return false;
    m_skipRest = true;
    return true;
}

void ClKeyWorkers::Finish(std::size_t item, std::uint8_t state)
{
    m_states[item].store(state);
    if (m_awaited.load() != item)
        return;
    {
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}
