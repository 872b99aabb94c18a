#include "engine/ScanEngine.h"

#include "engine/DateTime.h"
#include "engine/ScanReportData.h"

void ClScanEngine::WriteReports()
{
    // Both files of one scan carry the same stamp; the report folder already ends in "/".
    const std::string stamp = ClDateTime::Now().Format("%Y_%m_%d_%H_%M_%S");
    m_summaryReportPath = m_reportDir + "Kelvaron_Summary_Report_" + stamp + ".txt";
    m_detailedReportPath = m_reportDir + "Kelvaron_Detail_Report_" + stamp + ".txt";

    const ClScanReportData report(*this);
    report.WriteSummaryReport(m_summaryReportPath);
    report.WriteDetailedReport(m_detailedReportPath);
}
