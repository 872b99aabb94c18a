/*
 * Drives ClScanEngine through its worker thread, with a RecordingTarget standing in for the main
 * window and a TempTree supplying the folders to scan and to report into. The tests check the
 * order of messages in a scan, how include and exclude masks become patterns, and how Start,
 * Pause, Resume and Stop follow the run state, including a stop while paused and destroying a
 * paused engine. Each run sets the message target before StartWorker, waits for the closing
 * WM_SCAN_STATE, then calls WaitForWorker so the recorded messages and the engine fields no longer
 * change.
 */
#include "engine/ScanEngine.h"
#include "support/RecordingTarget.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

// Runs one scan to its end and returns what the main window received.
std::vector<RecordedMessage> RunScan(ClScanEngine& engine, RecordingTarget& target)
{
    engine.SetMessageTarget(&target);
    EXPECT_TRUE(engine.StartWorker());
    // The second WM_SCAN_STATE is the closing one with lParam 1, so once it arrives the recorded
    // list is complete and joining the worker cannot block on unsent messages.
    EXPECT_TRUE(target.WaitFor(WM_SCAN_STATE, 2));
    engine.WaitForWorker();
    return target.Messages();
}

} // namespace

TEST(ScanEngineControl, AnEmptyScanSendsTheWholeMessageSequence)
{
    TempTree tree;
    ClScanEngine engine;
    engine.SetReportDir(tree.Folder());
    RecordingTarget target;
    const auto messages = RunScan(engine, target);

    // Eight covers the four opening and four closing messages checked below; whatever comes
    // between them is not checked.
    ASSERT_GE(messages.size(), 8u);
    EXPECT_EQ(messages[0].message, WM_SCAN_STATISTICS);
    EXPECT_EQ(messages[1].message, WM_SCAN_STATE);
    EXPECT_EQ(messages[1].lParam, 0);
    EXPECT_EQ(messages[2].message, WM_STATUS_TEXT);
    EXPECT_EQ(messages[2].text, "Scanning Engine .... Initializing");
    EXPECT_EQ(messages[3].message, WM_SCAN_STATISTICS);

    const auto n = messages.size();
    EXPECT_EQ(messages[n - 4].message, WM_SCAN_STATISTICS);
    EXPECT_EQ(messages[n - 4].statistics.m_resultCount, 0);
    EXPECT_EQ(messages[n - 3].message, WM_SCAN_FINISHED);
    EXPECT_EQ(messages[n - 2].message, WM_STATUS_TEXT);
    const std::string finish = messages[n - 2].text;
    const std::string prefix = "Finished Scanning. Time Elapsed: ";
    const std::string suffix = " seconds";
    ASSERT_GT(finish.size(), prefix.size() + suffix.size()) << finish;
    EXPECT_EQ(finish.substr(0, prefix.size()), prefix);
    EXPECT_EQ(finish.substr(finish.size() - suffix.size()), suffix);
    const std::string seconds = finish.substr(prefix.size(), finish.size() - prefix.size() - suffix.size());
    // A dot followed by exactly three digits gives a difference of 4; for "0.012" the size is 5
    // and the dot is at 1, so 5 - 1 = 4.
    EXPECT_EQ(seconds.size() - seconds.find('.'), 4u) << "three decimals: " << seconds;
    EXPECT_EQ(messages[n - 1].message, WM_SCAN_STATE);
    EXPECT_EQ(messages[n - 1].lParam, 1);
    EXPECT_EQ(engine.m_runState.load(), kScanIdle);
}

TEST(ScanEngineControl, IncludeMasksNamedByAnExcludeMaskAreDropped)
{
    struct Case {
        std::vector<std::string> include, exclude;
        std::string includePattern, excludePattern;
    };
    // An empty include list becomes "*" and an empty exclude list becomes "". In the first case
    // both include masks match the exclude "*.txt" when case and surrounding spaces are ignored,
    // so every include is dropped and the pattern falls back to "*".
    const Case cases[] = {
        {{"*.txt", " *.TXT "}, {"*.txt"}, "*", "*.txt"},
        {{}, {}, "*", ""},
        {{"*.doc", "*.txt"}, {}, "*.doc|*.txt", ""},
        {{" *.doc", "*.txt "}, {" *.tmp ", "*.bak"}, "*.doc|*.txt", "*.tmp |*.bak"},
        {{"*.doc ", " *.txt"}, {}, "*.doc | *.txt", ""},
    };
    for (const auto& c : cases) {
        TempTree tree;
        ClScanEngine engine;
        engine.SetReportDir(tree.Folder());
        engine.m_includeMasks = c.include;
        engine.m_excludeMasks = c.exclude;
        RecordingTarget target;
        RunScan(engine, target);
        EXPECT_EQ(engine.m_includePattern, c.includePattern);
        EXPECT_EQ(engine.m_excludePattern, c.excludePattern);
    }
}

TEST(ScanEngineControl, StartPauseResumeAndStopFollowTheRunState)
{
    TempTree tree;
    ClScanEngine engine;
    engine.SetReportDir(tree.Folder());
    RecordingTarget target;
    bool secondStart = true;
    bool resumeWhileRunning = true;
    // The callback runs on the worker thread as each message is sent. At the opening state message
    // (lParam 0) the scan is already running, so a second StartWorker and a Resume without a pause
    // must both return false.
    target.OnSend([&](const RecordedMessage& m) {
        if (m.message == WM_SCAN_STATE && m.lParam == 0) {
            secondStart = engine.StartWorker();
            resumeWhileRunning = engine.Resume();
        }
    });
    RunScan(engine, target);
    EXPECT_FALSE(secondStart);
    EXPECT_FALSE(resumeWhileRunning);
    EXPECT_EQ(target.Count(WM_SCAN_FINISHED), 1u);

    // Idle: nothing to pause, resume or stop.
    EXPECT_FALSE(engine.Pause());
    EXPECT_FALSE(engine.Resume());
    // With no scan running, Stop returns false and must leave m_stopRequest at 0.
    EXPECT_FALSE(engine.Stop());
    EXPECT_EQ(engine.m_stopRequest.load(), 0);
}

TEST(ScanEngineControl, AStopGivenDuringTheFirstMessagesIsKept)
{
    TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.Write("f" + std::to_string(i), "same");
    ClScanEngine engine;
    engine.SetReportDir(tree.Folder());
    engine.m_includeFolders = {tree.Folder()};
    RecordingTarget target;
    // The twenty files give the walk something to cut short. The stop is requested before any file
    // is taken, so m_stopRequest must stay set and no results may be kept.
    target.OnSend([&](const RecordedMessage& m) {
        if (m.message == WM_SCAN_STATE && m.lParam == 0)
            engine.Stop();
    });
    RunScan(engine, target);
    EXPECT_EQ(engine.m_stopRequest.load(), 1);
    EXPECT_TRUE(engine.m_results.empty());
    // The walk polls after each entry, so at most the first file is taken.
    EXPECT_LE(engine.m_statistics.m_filesWalked, 1);
}

namespace {

// A tree of identical files, so every walked file ends in one group.
void FillWithTwins(TempTree& tree, int count)
{
    for (int i = 0; i < count; ++i)
        tree.Write("twins/f" + std::to_string(i), "same content");
}

bool IsWalkLine(const RecordedMessage& m)
{
    return m.message == WM_STATUS_TEXT && m.text.rfind("Scanning : ", 0) == 0;
}

// Starts a scan that pauses itself at its first walk progress line and returns
// once the scan's thread is held by the pause.
void StartAndPauseAtFirstWalkLine(ClScanEngine& engine, RecordingTarget& target, TempTree& tree)
{
    // The reports go into a folder apart from the walked "twins" folder, so the walk does not see
    // the report files.
    engine.SetReportDir(tree.PathOf("reports") + "/");
    engine.m_includeFolders = {tree.PathOf("twins") + "/"};
    engine.SetMessageTarget(&target);
    // The flag lives in a shared_ptr captured by value because the callback stays installed in the
    // target after this function returns. Once Pause succeeds the flag stops any further Pause
    // calls.
    auto paused = std::make_shared<std::atomic<bool>>(false);
    target.OnSend([&engine, paused](const RecordedMessage& m) {
        if (!*paused && IsWalkLine(m))
            *paused = engine.Pause();
    });
    ASSERT_TRUE(engine.StartWorker());
    // This waits until the worker is actually blocked in the pause, not just until Pause returned,
    // so the statistics read afterwards are stable.
    ASSERT_TRUE(WaitUntil([&engine] { return engine.IsHeldByPause(); })) << "the pause never took hold";
}

} // namespace

TEST(ScanEngineControl, PauseHoldsTheWalkAndResumeGoesOnWithoutSkipping)
{
    TempTree tree;
    FillWithTwins(tree, 40);
    ClScanEngine engine;
    RecordingTarget target;
    StartAndPauseAtFirstWalkLine(engine, target, tree);
    EXPECT_EQ(engine.m_runState.load(), kScanPaused);

    // The walk polls after each entry: it holds at the entry whose line paused it
    // (every tenth sends one), and its last message is that line's statistics.
    EXPECT_EQ(engine.m_statistics.m_filesWalked, 10);
    EXPECT_EQ(target.Messages().back().message, WM_SCAN_STATISTICS);

    EXPECT_TRUE(engine.Resume());
    ASSERT_TRUE(target.WaitFor(WM_SCAN_STATE, 2));
    engine.WaitForWorker();
    // After Resume, all 40 files are walked and all 40 appear in the results, because identical
    // content puts them in one group.
    EXPECT_EQ(engine.m_statistics.m_filesWalked, 40);
    EXPECT_EQ(engine.m_results.size(), 40u);
}

TEST(ScanEngineControl, StopWhilePausedEndsTheScanWithEmptyResultsAndBothReports)
{
    TempTree tree;
    FillWithTwins(tree, 40);
    ClScanEngine engine;
    RecordingTarget target;
    StartAndPauseAtFirstWalkLine(engine, target, tree);

    EXPECT_TRUE(engine.Stop());
    ASSERT_TRUE(target.WaitFor(WM_SCAN_FINISHED));
    ASSERT_TRUE(target.WaitFor(WM_SCAN_STATE, 2));
    engine.WaitForWorker();
    EXPECT_EQ(engine.m_runState.load(), kScanIdle);
    EXPECT_TRUE(engine.m_results.empty());
    // A stop while paused still writes both the summary report and the detailed report before the
    // scan ends.
    EXPECT_TRUE(std::filesystem::exists(engine.GetSummaryReportPath()));
    EXPECT_TRUE(std::filesystem::exists(engine.GetDetailedReportPath()));
}

TEST(ScanEngineControl, DestroyingAPausedEngineStopsAndJoinsItsWorker)
{
    TempTree tree;
    FillWithTwins(tree, 40);
    RecordingTarget target;
    auto engine = std::make_unique<ClScanEngine>();
    StartAndPauseAtFirstWalkLine(*engine, target, tree);
    // The callback captures the engine, so it is cleared before the engine is destroyed. The
    // destructor stops and joins the worker, so the counts checked next are final.
    target.OnSend(nullptr);
    engine.reset();
    // The worker finished its sequence before the engine went away.
    EXPECT_EQ(target.Count(WM_SCAN_FINISHED), 1u);
    EXPECT_EQ(target.Count(WM_SCAN_STATE), 2u);
}
