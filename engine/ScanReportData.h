#pragma once
// What the two report files of a scan are made of, and the two writers.

#include "engine/DateTime.h"
#include "engine/FileInfo.h"

#include <memory>
#include <string>
#include <vector>

class ClScanEngine;

// How writing one report ended.
struct ClReportOutcome {
    // 0 when the report was written in full, else the errno of what failed.
    int error = 0;
    // True when the file stands under its name, though perhaps only in part.
    bool inPlace = false;
};

class ClScanReportData {
public:
    // Takes the times, the result list and the folder lists of the engine; the
    // engine must outlive this record (it is made on the stack while writing).
    explicit ClScanReportData(ClScanEngine& engine);

    std::string GetStartTimeText() const;
    std::string GetEndTimeText() const;
    // The scan time rounded to whole seconds, as "HH:MM:SS.000".
    std::string GetDurationText() const;
    // The twelve lines that end both reports; "\n" ends each line.
    std::string BuildSummaryText() const;

    // Each writes one file, creating a missing folder first. The report is made
    // as a new file and renamed onto `path`, so whatever stands there is replaced,
    // never opened. A report that cannot be made or put in place is skipped
    // without a message; a failed write shows the error's text, and what was
    // written by then stays under `path`.
    ClReportOutcome WriteSummaryReport(const std::string& path) const;
    ClReportOutcome WriteDetailedReport(const std::string& path) const;

    ClDateTime m_startTime;
    ClDateTime m_endTime;
    const std::vector<std::unique_ptr<ClFileInfo>>* m_results = nullptr;
    const std::vector<std::string>* m_includeFolders = nullptr;
    const std::vector<std::string>* m_excludeFolders = nullptr;
    const std::vector<std::string>* m_protectedFolders = nullptr;

private:
    // Where a failed write is reported.
    ClScanEngine& m_engine;
};
