#include "engine/KeyWorkers.h"

#include <algorithm>
#include <exception>

ClKeyWorkers::ClKeyWorkers(std::size_t itemCount, Jobs jobs, unsigned threadCount)
    : m_itemCount(itemCount), m_jobs(std::move(jobs)), m_states(itemCount, kPending)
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
    SurveyRound();
    WaitForSettled();
    ComputeRound();
}

void ClKeyWorkers::SurveyRound()
{
    std::size_t item;
    while (TakeNext(m_nextSurvey, item)) {
        if (m_jobs.survey && !ShouldSkip()) {
            try {
                m_jobs.survey(item);
            } catch (const std::exception&) {
                // An item without a survey is simply read in full later.
            }
        }
        bool last;
        {
            std::lock_guard lock(m_mutex);
            last = ++m_surveysDone == m_itemCount;
        }
        if (last) {
            // Every survey is written and published through the mutex above.
            if (m_jobs.settle && !ShouldSkip())
                m_jobs.settle();
            {
                std::lock_guard lock(m_mutex);
                m_settled = true;
            }
            m_changed.notify_all();
        }
    }
}

void ClKeyWorkers::WaitForSettled()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_settled; });
}

void ClKeyWorkers::ComputeRound()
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
