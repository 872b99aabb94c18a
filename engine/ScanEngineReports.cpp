#include "engine/ScanEngine.h"

#include "engine/DateTime.h"
#include "engine/MessageTarget.h"
#include "engine/ScanReportData.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/Process.h"

namespace {

// One report that this scan did not put under its name.
struct MissingReport {
    const char* kind;
    const std::string& path;
    int error;
};

// What the user is told of the reports that are missing: both in one line when
// they failed alike (the folder could not be made, for one), else each by name.
std::string MissingReportsText(const std::vector<MissingReport>& missing, const std::string& folder)
{
    if (missing.size() == 2 && missing[0].error == missing[1].error)
        return FormatText("The scan reports could not be written in %s:\n%s", folder.c_str(),
                          SystemErrorText(missing[0].error).c_str());
    std::string text;
    for (const auto& report : missing) {
        if (!text.empty())
            text += "\n\n";
        text += FormatText("The %s report could not be written to %s:\n%s", report.kind, report.path.c_str(),
                           SystemErrorText(report.error).c_str());
    }
    return text;
}

} // namespace

void ClScanEngine::WriteReports()
{
    // The report folder is a folder whether or not its name ends in "/".
    const std::string folder = WithTrailingSeparator(m_reportDir);
    // Both files of one scan carry the same stamp.
    const std::string stamp = ClDateTime::Now().Format("%Y_%m_%d_%H_%M_%S");
    m_summaryReportPath = folder + "Kelvaron_Summary_Report_" + stamp + ".txt";
    m_detailedReportPath = folder + "Kelvaron_Detail_Report_" + stamp + ".txt";

    const ClScanReportData report(*this);
    const ClReportOutcome summary = report.WriteSummaryReport(m_summaryReportPath);
    const ClReportOutcome detail = report.WriteDetailedReport(m_detailedReportPath);
    m_reportError = summary.error != 0 ? summary.error : detail.error;

    // A failed write was shown already, and its report stands. A report that is
    // not in place is told once for the scan, and its path is not kept: what
    // stands at that name (another user's file, a folder) is no report of this
    // scan, to be listed or opened as one.
    std::vector<MissingReport> missing;
    if (!summary.inPlace)
        missing.push_back({"summary", m_summaryReportPath, summary.error});
    if (!detail.inPlace)
        missing.push_back({"detailed", m_detailedReportPath, detail.error});
    if (!missing.empty())
        ShowMessageBox(MissingReportsText(missing, folder.empty() ? m_summaryReportPath : folder),
                       MB_OK | MB_ICONWARNING);
    if (!summary.inPlace)
        m_summaryReportPath.clear();
    if (!detail.inPlace)
        m_detailedReportPath.clear();
}
