#include "engine/ScanEngine.h"

#include "engine/DateTime.h"
#include "engine/MessageTarget.h"
#include "engine/ScanReportData.h"
#include "engine/TextHelpers.h"
#include "platform/Process.h"

void ClScanEngine::WriteReports()
{
    // Both files of one scan carry the same stamp; the report folder already ends in "/".
    const std::string stamp = ClDateTime::Now().Format("%Y_%m_%d_%H_%M_%S");
    m_summaryReportPath = m_reportDir + "Kelvaron_Summary_Report_" + stamp + ".txt";
    m_detailedReportPath = m_reportDir + "Kelvaron_Detail_Report_" + stamp + ".txt";

    const ClScanReportData report(*this);
    const ClReportOutcome summary = report.WriteSummaryReport(m_summaryReportPath);
    const ClReportOutcome detail = report.WriteDetailedReport(m_detailedReportPath);
    m_reportError = summary.error != 0 ? summary.error : detail.error;
    // Reports the user cannot find are told once for the scan, with the folder and
    // the reason; a failed write was shown already, and its report stands.
    const int missingError = !summary.inPlace ? summary.error : !detail.inPlace ? detail.error : 0;
    if (missingError != 0) {
        const std::string& where = m_reportDir.empty() ? m_summaryReportPath : m_reportDir;
        ShowMessageBox(FormatText("The scan reports could not be written in %s:\n%s", where.c_str(),
                                  SystemErrorText(missingError).c_str()),
                       MB_OK | MB_ICONWARNING);
    }
}
