#include "engine/ScanEngine.h"

#include "engine/MessageTarget.h"
#include "engine/TextHelpers.h"
#include "platform/MonotonicClock.h"

#include <chrono>
#include <system_error>

ClScanEngine::ClScanEngine() = default;

ClScanEngine::~ClScanEngine()
{
    if (m_worker.joinable()) {
        m_stopRequest = 1;
        WaitForWorker();
    }
    ClearResults();
}

bool ClScanEngine::CanScan() const
{
    return IsWalkOnly() || IsKnownComparisonMethod(m_comparisonMethod);
}

bool ClScanEngine::StartWorker()
{
    if (m_runState.load() != kScanIdle || !CanScan())
        return false;
    JoinFinishedWorker();
    // Set before the thread exists, so a Pause or Stop given while the worker
    // sends its first messages is never undone by the worker.
    m_stopRequest = 0;
    m_runState = kScanRunning;
    m_workerDone = false;
    try {
        m_worker = std::thread(&ClScanEngine::ScanThreadProc, this);
    } catch (const std::system_error&) {
        m_workerDone = true;
        m_runState = kScanIdle;
        return false;
    }
    return true;
}

bool ClScanEngine::Pause()
{
    int expected = kScanRunning;
    return m_runState.compare_exchange_strong(expected, kScanPaused);
}

bool ClScanEngine::Resume()
{
    int expected = kScanPaused;
    return m_runState.compare_exchange_strong(expected, kScanRunning);
}

bool ClScanEngine::Stop()
{
    const int state = m_runState.load();
    if (state != kScanRunning && state != kScanPaused)
        return false;
    m_stopRequest = 1;
    return true;
}

void ClScanEngine::WaitForWorker()
{
    if (!m_worker.joinable())
        return;
    // The worker may be blocked in a send to this very thread: keep handling.
    if (ClMessageTarget* target = m_target.load())
        target->WaitWhileHandlingMessages([this] { return m_workerDone.load(); });
    m_worker.join();
}

void ClScanEngine::JoinFinishedWorker()
{
    // A finished worker may still be sending its last messages.
    if (m_worker.joinable())
        WaitForWorker();
}

int ClScanEngine::ScanThreadProc(ClScanEngine* engine)
{
    engine->Run();
    engine->m_workerDone = true;
    return 0;
}

void ClScanEngine::Run()
{
    m_statistics.Reset();
    m_walkedFolders.clear();
    m_walkTrace.Clear();
    SendStatistics();
    Send(WM_SCAN_STATE, 0);
    SendStatusText("Scanning Engine .... Initializing");
    m_statistics.Compute(m_results);
    SendStatistics();
    ClearResults();
    m_summaryReportPath.clear();
    m_detailedReportPath.clear();
    // The stop request and the running state were set by StartWorker before this
    // thread began; resetting them here would undo an early Pause or Stop.
    const std::uint32_t startTick = GetTickCount();
    m_statistics.m_start = ClDateTime::Now();

    PruneIncludeMasks();
    m_includePattern = Trim(GetIncludeMaskPattern());
    m_excludePattern = Trim(GetExcludeMaskPattern());
    if (m_includePattern.empty())
        m_includePattern = "*";
    PrepareMaskPatterns();

    FindDuplicates();
    if (IsStopRequested())
        ClearResults();
    m_statistics.m_end = ClDateTime::Now();
    m_statistics.Compute(m_results);
    SendStatistics();
    WriteReports();

    const std::uint32_t elapsedMs = GetTickCount() - startTick;
    const double elapsedSeconds = elapsedMs / 1000.0;
    m_runState = kScanIdle;
    // From here the engine's fields belong to the user-interface thread again.
    Send(WM_SCAN_FINISHED, 0);
    SendStatusText("Finished Scanning. Time Elapsed: " + DoubleToString(elapsedSeconds) + " seconds");
    Send(WM_SCAN_STATE, 1);
}

void ClScanEngine::PruneIncludeMasks()
{
    // An include mask that names an exclude mask (any case, any surrounding
    // blanks) would only include what is then excluded: drop it.
    for (const auto& excludeMask : m_excludeMasks) {
        const std::string excluded = Trim(excludeMask);
        for (auto i = m_includeMasks.size(); i-- > 0;) {
            if (CompareNoCase(Trim(m_includeMasks[i]), excluded) == 0)
                m_includeMasks.erase(m_includeMasks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ClScanEngine::ClearResults()
{
    m_results.clear();
    m_results.shrink_to_fit();
}

std::string ClScanEngine::GetIncludeMaskPattern() const
{
    return JoinTexts(m_includeMasks, "|");
}

std::string ClScanEngine::GetExcludeMaskPattern() const
{
    return JoinTexts(m_excludeMasks, "|");
}

void ClScanEngine::SendStatusText(std::string text)
{
    Send(WM_STATUS_TEXT, reinterpret_cast<std::intptr_t>(text.c_str()));
}

void ClScanEngine::SendStatistics()
{
    Send(WM_SCAN_STATISTICS, reinterpret_cast<std::intptr_t>(&m_statistics));
}

int ClScanEngine::ShowMessageBox(const std::string& text, unsigned type)
{
    ClMessageTarget* target = m_target.load();
    return target ? target->MessageBox(text, type) : IDOK;
}

std::string ClScanEngine::PathInMessage(const std::string& path) const
{
    const ClMessageTarget* target = m_target.load();
    return target ? target->PathInMessage(path) : path;
}

std::intptr_t ClScanEngine::Send(unsigned message, std::intptr_t lParam)
{
    ClMessageTarget* target = m_target.load();
    return target ? target->SendMessage(message, 0, lParam) : 0;
}

bool ClScanEngine::CheckPauseAndStop() const
{
    if (IsPaused()) {
        const bool scanThread = std::this_thread::get_id() == m_scanThread.load();
        if (scanThread)
            m_scanThreadHeld = true;
        while (IsPaused() && !IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (scanThread)
            m_scanThreadHeld = false;
    }
    return IsStopRequested();
}
