#pragma once
// What the two report files of a scan are made of, and the two writers.

#include "engine/DateTime.h"
#include "engine/FileInfo.h"
#include "engine/ReportDraft.h"

#include <memory>
#include <string>
#include <vector>

class ClScanEngine;

class ClScanReportData {
public:
    // Takes the times, the result list and the folder lists of the engine; the
    // engine must outlive this record (it is made on the stack while writing).
    explicit ClScanReportData(const ClScanEngine& engine);

    std::string GetStartTimeText() const;
    std::string GetEndTimeText() const;
    // The scan time rounded to whole seconds, as "HH:MM:SS.000".
    std::string GetDurationText() const;
    // The twelve lines that end both reports; "\n" ends each line.
    std::string BuildSummaryText() const;

    // Each writes one report into a draft in the folder of `path`, making a
    // missing folder first; the caller gives the draft its name. A draft that
    // cannot be made, or whose write failed, keeps the error, and nothing of
    // a cut report is kept; nothing is shown here.
    ClReportDraft WriteSummaryReport(const std::string& path) const;
    ClReportDraft WriteDetailedReport(const std::string& path) const;

    ClDateTime m_startTime;
    ClDateTime m_endTime;
    const std::vector<std::unique_ptr<ClFileInfo>>* m_results = nullptr;
    const std::vector<std::string>* m_includeFolders = nullptr;
    const std::vector<std::string>* m_excludeFolders = nullptr;
    const std::vector<std::string>* m_protectedFolders = nullptr;
};
