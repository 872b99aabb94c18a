#pragma once
// The state of a duplicate scan and the worker thread that runs it.

#include "engine/ComparisonMethods.h"
#include "engine/FileInfo.h"
#include "engine/ScanRunState.h"
#include "engine/ScanStatistics.h"
#include "engine/WalkTrace.h"
#include "platform/DirectoryReader.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ClFolderPrefetcher;
class ClMessageTarget;
struct ClWalkFolder;

class ClScanEngine {
public:
    ClScanEngine();
    // Stops a running or paused worker and waits for it before anything is freed.
    virtual ~ClScanEngine();
    ClScanEngine(const ClScanEngine&) = delete;
    ClScanEngine& operator=(const ClScanEngine&) = delete;

    // Where the worker sends its messages; null drops them.
    void SetMessageTarget(ClMessageTarget* target) { m_target = target; }

    // --- control, from the user-interface thread ---
    // Starts a worker on the inputs set in the fields: the stop request is cleared
    // and the state set to running before the thread exists. A previous worker that
    // is still sending its last messages is waited for first. False (and idle)
    // when the state was not idle, the scan is refused (CanScan) or the thread
    // could not be started.
    bool StartWorker();
    // A scan that finds duplicates needs a comparison method the engine knows:
    // under any other number it could only find nothing, so it is refused.
    bool CanScan() const;
    bool IsWalkOnly() const { return m_scanMode == ClScanMode::WalkOnly; }
    // Running becomes paused; any other state is left. True when it changed.
    bool Pause();
    // Paused becomes running; any other state is left. True when it changed.
    bool Resume();
    // Running or paused: the stop request is set. True when it was.
    bool Stop();
    // Waits (handling the worker's messages) until the worker thread has ended.
    void WaitForWorker();

    // --- the scan, on the worker thread ---
    static int ScanThreadProc(ClScanEngine* engine);
    void Run();
    // The pipeline; always 0. A scan that is refused (CanScan) walks nothing.
    int FindDuplicates();
    void WriteReports();

    void ClearResults();
    std::string GetSummaryReportPath() const { return m_summaryReportPath; }
    std::string GetDetailedReportPath() const { return m_detailedReportPath; }
    void SetReportDir(const std::string& folder) { m_reportDir = folder; }
    std::string GetIncludeMaskPattern() const;
    std::string GetExcludeMaskPattern() const;

    // Sends one status line to the main window.
    void SendStatusText(std::string text);
    // Sends the statistics to the main window.
    void SendStatistics();
    // Shows a message box on the user-interface thread and waits until it is closed.
    int ShowMessageBox(const std::string& text, unsigned type);
    // A path as the message target writes it into a message's text.
    std::string PathInMessage(const std::string& path) const;

    // The pause and stop point of every per-item loop: waits while paused, in steps
    // of 100 ms, leaving at once on a stop request. True when the loop must end.
    bool CheckPauseAndStop() const;
    bool IsStopRequested() const { return m_stopRequest.load() != 0; }
    // No scan runs or waits paused: the results and the fields are the user interface's.
    bool IsIdle() const { return m_runState.load() == kScanIdle; }
    // A scan runs and is not paused: it keeps the program open.
    bool IsRunning() const { return m_runState.load() == kScanRunning; }
    bool IsPaused() const { return m_runState.load() == kScanPaused; }
    // kScanIdle, kScanRunning or kScanPaused.
    int GetRunState() const { return m_runState.load(); }
    // True while the scan's own thread (the one that sends its messages) waits
    // in CheckPauseAndStop: from then on nothing is sent until Resume or Stop.
    bool IsHeldByPause() const { return m_scanThreadHeld.load(); }

    // --- walk ---
    // Parses the two patterns once for the scan and tells the user of each mask
    // that does not parse (it matches nothing).
    void PrepareMaskPatterns();
    void ScanFolder(std::string folder);
    bool IsExcludedFolder(const std::string& folder) const;
    bool IsFolderScanned(const std::string& folder);

    // What the last scan left out: unreadable folders and skipped paths of the
    // walk, and files whose content could not be read. Read it, like the
    // results, while no scan runs.
    const ClWalkTrace& GetWalkTrace() const { return m_walkTrace; }

private:
    // An include folder that cannot be opened is counted as unreadable and skipped: true then.
    bool SkipUnopenableFolder(const std::string& folder);
    // Records the folder as walked in this scan; false when it was walked before.
    bool MarkFolderWalked(const std::string& folder);
    // The excluded and protected folders that exist, by identity.
    std::set<FolderIdentity> GetExcludedIdentities() const;
    // Walks one folder read by the prefetcher, and its subfolders in turn. True
    // when nothing below it is left pending, so that it can be freed.
    bool WalkFolder(ClFolderPrefetcher& prefetcher, ClWalkFolder& folder);
    // Waits for the folder; true when it is to be walked (listed, not walked before).
    bool TakeFolder(ClFolderPrefetcher& prefetcher, ClWalkFolder& folder);
    void KeepFile(const std::shared_ptr<const std::string>& folder, const DirectoryEntry& entry);
    // Counts and names a file of the checksum pass that could not be read
    // (`error` as ReadKey gives it; 0 and a stop's ECANCELED are no failure).
    void TellUnreadFile(const ClFileInfo& record, int error);
    // The masks converted and parsed once, shared by the finder of every folder.
    std::shared_ptr<const struct ClMaskPatterns> m_walkPatterns;
    ClWalkTrace m_walkTrace;

public:
    // --- checksums and pipeline ---
    void RemoveUniqueSizes();
    void RemoveNonDuplicates();
    void BuildDuplicateGroups();
    bool IsCrcMethod() const { return m_comparisonMethod >= 0 && m_comparisonMethod <= 7; }
    // 0 when the file could not be read (use ReadCrc32 to tell that from a CRC-32 of 0).
    std::uint32_t ComputeCrc32(const std::string& path) const;
    // Empty when the file could not be read or the stop request came first.
    std::string ComputeMd5(const std::string& path) const;
    // Runs the reader of the engine's method 0 to 7: its result code (0 when every
    // byte was read; -1 for any other method), the CRC-32 and, when asked for, the
    // content hash of the same bytes.
    int ReadCrc32(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const;
    // The checksum pass: every record's key, computed ahead on a pool of threads.
    void CalculateChecksums();
    // One record's key under the engine's method; the record becomes invalid
    // when its file cannot be read, or was changed since the walk saw it.
    // Returns why (as ReadKey), or 0.
    int ComputeKey(ClFileInfo& record) const;
    // Reads the file once for everything its key needs: 0, or why it could not:
    // the errno value of the open or the read (ECANCELED after a stop request),
    // ClWalkTrace::kChangedSinceWalk when its size or last write time differ
    // from the record's, ClWalkTrace::kDigestFailed.
    int ReadKey(ClFileInfo& record) const;
    void RemoveInvalidFiles();
    void SortByKey();
    // Equal keys and sizes under the engine's method: the two records are duplicates.
    bool HaveEqualKeys(const ClFileInfo& a, const ClFileInfo& b) const;

    // --- state (read and written directly, as the document and views do) ---
    std::atomic<int> m_runState{kScanIdle};
    std::atomic<int> m_stopRequest{0};
    std::vector<std::string> m_includeMasks;
    std::vector<std::string> m_excludeMasks;
    std::vector<std::string> m_includeFolders;
    std::vector<std::string> m_excludeFolders;
    std::vector<std::string> m_protectedFolders;
    std::vector<std::unique_ptr<ClFileInfo>> m_results;
    // Folders entered by this scan, by identity (device, inode).
    std::set<FolderIdentity> m_walkedFolders;
    int m_comparisonMethod = kMethodCrcFastest;
    ClScanMode m_scanMode = ClScanMode::FindDuplicates;
    std::string m_summaryReportPath;
    std::string m_detailedReportPath;
    // Why the last reports were not written in full: the errno of the first
    // failure, 0 when both were.
    int m_reportError = 0;
    ClScanStatistics m_statistics;
    bool m_minSizeOn = false;
    bool m_maxSizeOn = false;
    std::uint64_t m_minSize = 0;
    std::uint64_t m_maxSize = 0;
    std::string m_includePattern;
    std::string m_excludePattern;
    std::string m_reportDir;

private:
    void PruneIncludeMasks();
    void JoinFinishedWorker();

    // Sends to the target if there is one; returns its answer, or 0.
    std::intptr_t Send(unsigned message, std::intptr_t lParam);

    // Atomic: the main window may be taken away while a worker sends.
    std::atomic<ClMessageTarget*> m_target{nullptr};
    std::thread m_worker;
    // True from the moment the worker has sent its last message.
    std::atomic<bool> m_workerDone{true};
    // The thread that runs FindDuplicates; the readers and key workers beside
    // it wait in pauses too, but send nothing.
    std::atomic<std::thread::id> m_scanThread;
    mutable std::atomic<bool> m_scanThreadHeld{false};
};
