#include "engine/ScanReportData.h"

#include "engine/MessageTarget.h"
#include "engine/PathHelpers.h"
#include "engine/ScanEngine.h"
#include "engine/ScanStatistics.h"
#include "engine/TextHelpers.h"
#include "platform/FileDescriptor.h"
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <system_error>
#include <unistd.h>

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

std::string FolderLines(const std::vector<std::string>& folders)
{
    std::string lines;
    for (std::size_t i = 0; i < folders.size(); ++i)
        lines += IntToString(static_cast<int>(i + 1)) + "," + folders[i] + "\n";
    return lines;
}

// Report files are text files with CR LF line ends.
std::string WithCrLf(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

// One report file. It is written into a new file beside its name and put in
// place by a rename, so whatever stands at the name (an older report, a link, a
// named pipe) is replaced by name: never opened, never written through, never
// waited on. A failed write or close throws the system's error.
class ReportFile {
public:
    explicit ReportFile(const std::string& path) : m_path(path)
    {
        ClFileDescriptor fd(CreateTemporaryBeside(path, m_temporary));
        if (!fd.IsOpen()) {
            m_openError = errno;
            m_temporary.clear();
            return;
        }
        m_file.reset(::fdopen(fd.Get(), "wb"));
        if (!m_file) {
            m_openError = errno;
            return;
        }
        fd.Release();
    }

    // A file that was never put in place leaves nothing behind.
    ~ReportFile()
    {
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
    }

    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // Why the file could not be made: the errno of the attempt.
    int OpenError() const { return m_openError != 0 ? m_openError : EIO; }

    void Write(std::string_view text)
    {
        const std::string converted = WithCrLf(text);
        if (std::fwrite(converted.data(), 1, converted.size(), m_file.get()) != converted.size())
            throw std::system_error(errno, std::generic_category(), m_path);
    }

    // Buffered bytes reach the disk only here, so a full disk often shows up here.
    void Close()
    {
        if (std::fclose(m_file.release()) != 0)
            throw std::system_error(errno, std::generic_category(), m_path);
    }

    // Puts what was written, all or part, under the report's name: 0, or the
    // errno of the rename (a folder standing at the name, for one).
    int PutInPlace()
    {
        m_file.reset();
        if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
            return errno;
        m_temporary.clear();
        return 0;
    }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string m_path;
    std::string m_temporary;
    std::unique_ptr<std::FILE, Closer> m_file;
    int m_openError = 0;
};

// Makes the report's folder when it is missing: 0 when it is there, else the
// errno of the step that failed.
int MakeMissingFolderOf(const std::string& path)
{
    const std::string folder = GetFileFolderPrefix(path);
    // A bare file name has no folder to create.
    if (folder.find('/') == std::string::npos)
        return 0;
    int error = 0;
    CreateFolderPath(folder, error);
    return error;
}

// What went wrong while a report was filled: its errno and its own text.
struct WriteFailure {
    int error = 0;
    std::string text;
};

WriteFailure FillReport(ReportFile& file, const std::function<void(ReportFile&)>& writeBody)
{
    try {
        writeBody(file);
        file.Close();
    } catch (const std::system_error& error) {
        return {error.code().value() != 0 ? error.code().value() : EIO, error.what()};
    } catch (const std::exception& error) {
        return {EIO, error.what()};
    }
    return {};
}

// Writes one report. A report that cannot be made or put in place is skipped,
// for the scan to tell once for both; an error while writing is shown with its
// own text once what was written by then stands under the report's name.
ClReportOutcome WriteReportFile(ClScanEngine& engine, const std::string& path,
                                const std::function<void(ReportFile&)>& writeBody)
{
    if (const int error = MakeMissingFolderOf(path))
        return {error, false};
    ReportFile file(path);
    if (!file.IsOpen())
        return {file.OpenError(), false};
    const WriteFailure failure = FillReport(file, writeBody);
    const int placeError = file.PutInPlace();
    if (failure.error != 0)
        engine.ShowMessageBox(failure.text, MB_OK);
    return {placeError != 0 ? placeError : failure.error, placeError == 0};
}

} // namespace

ClScanReportData::ClScanReportData(ClScanEngine& engine)
    : m_startTime(engine.m_statistics.m_start),
      m_endTime(engine.m_statistics.m_end),
      m_results(&engine.m_results),
      m_includeFolders(&engine.m_includeFolders),
      m_excludeFolders(&engine.m_excludeFolders),
      m_protectedFolders(&engine.m_protectedFolders),
      m_engine(engine)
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

ClReportOutcome ClScanReportData::WriteSummaryReport(const std::string& path) const
{
    return WriteReportFile(m_engine, path, [this](ReportFile& file) { file.Write(BuildSummaryText()); });
}

ClReportOutcome ClScanReportData::WriteDetailedReport(const std::string& path) const
{
    return WriteReportFile(m_engine, path, [this](ReportFile& file) {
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
                                  FileTimeText(record->m_lastWritten).c_str(), record->Path().c_str()));
        }
        file.Write("\n\n");
        file.Write(BuildSummaryText());
    });
}
