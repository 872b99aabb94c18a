#include "engine/KeyWorkers.h"

#include <algorithm>
#include <exception>

ClKeyWorkers::ClKeyWorkers(std::size_t itemCount, Jobs jobs, unsigned threadCount)
    : m_itemCount(itemCount), m_jobs(std::move(jobs)), m_states(itemCount, kPending), m_rounds(m_jobs.surveys.size())
{
    if (itemCount == 0)
        return;
    const auto count = std::clamp<std::size_t>(threadCount, 1, itemCount);
    m_threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_threads.emplace_back([this] { Work(); });
}

ClKeyWorkers::~ClKeyWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_skipRest = true;
    }
    m_changed.notify_all();
    m_threads.clear();  // joins
}

unsigned ClKeyWorkers::DefaultThreadCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

bool ClKeyWorkers::WaitFor(std::size_t item)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_states[item] != kPending; });
    return m_states[item] == kComputed;
}

void ClKeyWorkers::Work()
{
    for (std::size_t round = 0; round < m_rounds.size(); ++round) {
        RunSurvey(round);
        WaitForSettled(round);
    }
    RunCompute();
}

void ClKeyWorkers::RunSurvey(std::size_t round)
{
    const SurveyRound& jobs = m_jobs.surveys[round];
    std::size_t item;
    while (TakeNext(m_rounds[round].next, item)) {
        if (jobs.survey && !ShouldSkip()) {
            try {
                jobs.survey(item);
            } catch (const std::exception&) {
                // An item without a survey is simply read in full later.
            }
        }
        bool last;
        {
            std::lock_guard lock(m_mutex);
            last = ++m_rounds[round].done == m_itemCount;
        }
        if (!last)
            continue;
        // Every survey of the round is written and published through the mutex above.
        if (jobs.settle && !ShouldSkip())
            jobs.settle();
        {
            std::lock_guard lock(m_mutex);
            m_rounds[round].settled = true;
        }
        m_changed.notify_all();
    }
}

void ClKeyWorkers::WaitForSettled(std::size_t round)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_rounds[round].settled; });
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

bool ClKeyWorkers::TakeNext(std::size_t& next, std::size_t& item)
{
    std::lock_guard lock(m_mutex);
    if (next >= m_itemCount)
        return false;
    item = next++;
    return true;
}

bool ClKeyWorkers::ShouldSkip()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_skipRest)
            return true;
    }
    // Waits here while the scan is paused: every thread holds between files.
    if (!m_jobs.mustStop || !m_jobs.mustStop())
        return false;
    std::lock_guard lock(m_mutex);
    m_skipRest = true;
    return true;
}

void ClKeyWorkers::Finish(std::size_t item, std::uint8_t state)
{
    {
        std::lock_guard lock(m_mutex);
        m_states[item] = state;
    }
    m_changed.notify_all();
}
