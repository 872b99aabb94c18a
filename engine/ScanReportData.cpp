#include "engine/ScanReportData.h"

#include "engine/ScanEngine.h"
#include "engine/ScanStatistics.h"
#include "engine/TextHelpers.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <system_error>

namespace {

constexpr std::size_t kLineWidth = 65;
constexpr std::size_t kTitleIndent = 23;
constexpr std::size_t kLabelWidth = 20;
constexpr const char* kRowFormat = "%8s   %6s   %10s   %25s   %25s  %s\n";

std::string Rule()
{
    return std::string(kLineWidth, '-') + "\n";
}

// The rule, the title set in from the left and padded to the rule's width, the
// rule again and an empty line.
std::string Banner(const std::string& title)
{
    std::string titleLine = std::string(kTitleIndent, ' ') + title;
    titleLine.resize(kLineWidth, ' ');
    return Rule() + titleLine + "\n" + Rule() + "\n";
}

std::string Label(const std::string& caption)
{
    std::string label = caption;
    label.resize(kLabelWidth, ' ');
    return label + ": ";
}

// A file time as the user's locale shows a date and time. Our date-time record holds
// nanoseconds in 64 bits, so a time it cannot hold counts as one that cannot be converted.
std::string FileTimeText(FileTime time)
{
    const auto sinceEpoch = FileTimeToUnixNanoseconds(time);
    if (!sinceEpoch)
        return "Invalid DateTime";
    const ClDateTime local{
        std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(*sinceEpoch))),
        true};
    return local.Format();
}

// Names are shown, never obeyed: a line break in one would start a row that
// reads as another folder or file of the scan.
std::string FolderLines(const std::vector<std::string>& folders)
{
    std::string lines;
    for (std::size_t i = 0; i < folders.size(); ++i)
        lines += IntToString(static_cast<int>(i + 1)) + "," + VisibleText(folders[i]) + "\n";
    return lines;
}

// Fills a draft; a failure while writing is kept in it, and the draft is
// then no longer whole.
ClReportDraft WriteReportDraft(const std::string& path, const std::function<void(ClReportDraft&)>& writeBody)
{
    ClReportDraft draft(path);
    if (!draft.IsMade())
        return draft;
    try {
        writeBody(draft);
        draft.Close();
    } catch (const std::system_error& error) {
        draft.Fail(error.code().value(), error.code().message());
    } catch (const std::exception& error) {
        draft.Fail(EIO, error.what());
    }
    return draft;
}

} // namespace

ClScanReportData::ClScanReportData(const ClScanEngine& engine)
    : m_startTime(engine.m_statistics.m_start),
      m_endTime(engine.m_statistics.m_end),
      m_results(&engine.m_results),
      m_includeFolders(&engine.m_includeFolders),
      m_excludeFolders(&engine.m_excludeFolders),
      m_protectedFolders(&engine.m_protectedFolders)
{
}

std::string ClScanReportData::GetStartTimeText() const
{
    return m_startTime.Format();
}

std::string ClScanReportData::GetEndTimeText() const
{
    return m_endTime.Format();
}

std::string ClScanReportData::GetDurationText() const
{
    const double seconds = std::chrono::duration<double>(m_endTime.value - m_startTime.value).count();
    // Whole seconds, halves away from zero.
    const double wholeSeconds = std::trunc(seconds + (seconds < 0 ? -0.5 : 0.5));
    return FormatDuration(wholeSeconds * 1000.0);
}

std::string ClScanReportData::BuildSummaryText() const
{
    ClScanStatistics counts;
    counts.Compute(*m_results);

    std::string text = Banner("SUMMARY REPORT");
    text += Label("Original Files") + LongToString(counts.m_groupCount) + " (" +
        FormatFileSize(counts.m_originalBytes) + ") \n";
    text += Label("Duplicate Files") + LongToString(counts.m_duplicateCount) + " (" +
        FormatFileSize(counts.m_wastedBytes) + ")\n";
    text +=
        Label("Total Files") + LongToString(counts.m_resultCount) + " (" + FormatFileSize(counts.m_totalBytes) + ")\n";
    text += "\n";
    text += Label("Scan Started At") + GetStartTimeText() + "\n";
    text += Label("Scan Ended At") + GetEndTimeText() + "\n";
    text += Label("Scan Time (H:M:S)") + GetDurationText() + "\n";
    text += "\n";
    return text;
}

ClReportDraft ClScanReportData::WriteSummaryReport(const std::string& path) const
{
    return WriteReportDraft(path, [this](ClReportDraft& file) { file.Write(BuildSummaryText()); });
}

ClReportDraft ClScanReportData::WriteDetailedReport(const std::string& path) const
{
    return WriteReportDraft(path, [this](ClReportDraft& file) {
        file.Write(Banner("DETAILED REPORT"));
        file.Write("SCAN LOCATIONS: \n");
        file.Write(FolderLines(*m_includeFolders));
        file.Write("\n\nLOCATIONS EXCLUDED FROM SCAN: \n");
        file.Write(FolderLines(*m_excludeFolders));
        file.Write("\n\nLOCATIONS PROTECTED (EXCLUDED) FROM SCAN: \n");
        file.Write(FolderLines(*m_protectedFolders));
        file.Write("\n\nSCANNED FILES: \n");
        file.Write(FormatText(kRowFormat, "No", "Group", "Size", "Created", "Modified", "Path"));
        int rowNumber = 0;
        for (const auto& record : *m_results) {
            file.Write(FormatText(kRowFormat, IntToString(++rowNumber).c_str(), IntToString(record->m_group).c_str(),
                                  UInt64ToString(record->m_size).c_str(), FileTimeText(record->m_created).c_str(),
                                  FileTimeText(record->m_lastWritten).c_str(), VisibleText(record->Path()).c_str()));
        }
        file.Write("\n\n");
        file.Write(BuildSummaryText());
    });
}
