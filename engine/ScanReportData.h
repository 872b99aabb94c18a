#pragma once
// What the two report files of a scan are made of, and the two writers.

#include "engine/DateTime.h"
#include "engine/FileInfo.h"

#include <memory>
#include <string>
#include <vector>

class ClScanEngine;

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

    // Each writes one file, creating a missing folder first. A file that cannot be
    // opened is skipped without a message, and the errno value of the open is
    // returned (0 otherwise); a failed write shows the error's text.
    int WriteSummaryReport(const std::string& path) const;
    int WriteDetailedReport(const std::string& path) const;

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
