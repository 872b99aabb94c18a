/*
 * ForEach publishes a shared Job under the mutex and wakes the helpers, then takes items itself.
 * Each thread claims an index by incrementing the job's atomic next counter, so each index runs
 * once. The caller waits on the done counter and clears the job only when it is still the current
 * one. Each helper remembers the last job it ran so that it never rejoins it.
 */
#include "platform/ParallelRunner.h"

#include <algorithm>
#include <system_error>

ClParallelRunner::ClParallelRunner(unsigned helpers)
{
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            m_threads.emplace_back(&ClParallelRunner::HelperLoop, this);
        } catch (const std::system_error&) {
            break; // fewer helpers only make the jobs slower
        }
    }
}

ClParallelRunner::~ClParallelRunner()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

unsigned ClParallelRunner::SuitableHelperCount()
{
    const unsigned processors = std::thread::hardware_concurrency();
    // For example, 8 processors give min(7, 3) = 3 helpers, and one processor gives none.
    return processors <= 1 ? 0 : std::min(processors - 1, 3u);
}

void ClParallelRunner::ForEach(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count == 0)
        return;
    auto job = std::make_shared<Job>();
    job->work = &work;
    job->count = count;
    if (!m_threads.empty()) {
        {
            std::lock_guard lock(m_mutex);
            m_job = job;
        }
        m_wake.notify_all();
    }
    RunItems(*job);
    // Items taken by a helper may still be running: work must outlive them.
    for (std::size_t done = job->done.load(); done != count; done = job->done.load())
        job->done.wait(done);
    if (!m_threads.empty()) {
        std::lock_guard lock(m_mutex);
        if (m_job == job)
            m_job.reset();
    }
}

void ClParallelRunner::RunItems(Job& job)
{
    for (std::size_t i = job.next++; i < job.count; i = job.next++) {
        (*job.work)(i);
        if (++job.done == job.count)
            job.done.notify_all();
    }
}

void ClParallelRunner::HelperLoop()
{
    std::shared_ptr<Job> last;
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            // Comparing with last keeps a helper from waking again and again on a job it has
            // already drained while the caller still waits for that job to end.
            m_wake.wait(lock, [&] { return m_stopping || (m_job && m_job != last); });
            if (m_stopping)
                return;
            job = m_job;
        }
        RunItems(*job);
        last = std::move(job);
    }
}
