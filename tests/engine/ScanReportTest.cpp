#include "engine/MessageTarget.h"
#include "engine/ScanEngine.h"
#include "engine/ScanReportData.h"
#include "support/RecordingTarget.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <system_error>

namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

const std::string kRule(65, '-');
// 2026-12-13 08:15:30 UTC.
constexpr std::int64_t kSomeUnixTime = 1797149730;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string WithCrLf(const std::string& text)
{
    return std::regex_replace(text, std::regex("\n"), "\r\n");
}

ClDateTime At(std::int64_t unixSeconds, std::chrono::milliseconds extra = {})
{
    return ClDateTime{system_clock::from_time_t(unixSeconds) + extra, true};
}

FileTime FileTimeAt(std::int64_t unixSeconds)
{
    return static_cast<FileTime>(unixSeconds + 11644473600LL) * 10000000ULL;
}

void AddRecord(ClScanEngine& engine, const std::string& path, std::uint64_t size, int group)
{
    auto record = std::make_unique<ClFileInfo>();
    record->SetPath(path);
    record->m_size = size;
    record->m_group = group;
    record->m_created = FileTimeAt(kSomeUnixTime);
    record->m_lastWritten = ~FileTime{0};
    engine.m_results.push_back(std::move(record));
}

// Two groups: three files of 100 bytes, two of 2048 bytes.
void AddTwoGroups(ClScanEngine& engine)
{
    for (int i = 0; i < 3; ++i)
        AddRecord(engine, "/data/a" + std::to_string(i), 100, 1);
    for (int i = 0; i < 2; ++i)
        AddRecord(engine, "/data/b" + std::to_string(i), 2048, 2);
}

std::string ExpectedSummary(const std::string& counts, const ClScanReportData& report, const std::string& duration)
{
    return kRule + "\n" + std::string(23, ' ') + "SUMMARY REPORT" + std::string(28, ' ') + "\n" + kRule + "\n\n" +
        counts + "\n" + "Scan Started At     : " + report.GetStartTimeText() + "\n" +
        "Scan Ended At       : " + report.GetEndTimeText() + "\n" + "Scan Time (H:M:S)   : " + duration + "\n\n";
}

const std::string kEmptyCounts = "Original Files      : 0 (0 B) \n"
                                 "Duplicate Files     : 0 (0 B)\n"
                                 "Total Files         : 0 (0 B)\n";

const std::string kHeaderRow =
    "      No    Group         Size                     Created                    Modified  Path\n";

} // namespace

TEST(ScanReportData, SummaryCountsGroupsAndBytesFromTheResultList)
{
    ClScanEngine engine;
    AddTwoGroups(engine);
    engine.m_statistics.m_start = At(kSomeUnixTime);
    engine.m_statistics.m_end = At(kSomeUnixTime + 90);
    const ClScanReportData report(engine);

    const std::string counts = "Original Files      : 2 (2.10 KB) \n"
                               "Duplicate Files     : 3 (2.20 KB)\n"
                               "Total Files         : 5 (4.29 KB)\n";
    EXPECT_EQ(report.BuildSummaryText(), ExpectedSummary(counts, report, "00:01:30.000"));
}

TEST(ScanReportData, DurationIsRoundedToWholeSeconds)
{
    struct Case {
        std::chrono::milliseconds span;
        std::string expected;
    };
    const Case cases[] = {
        {std::chrono::milliseconds(0), "00:00:00.000"},       {std::chrono::milliseconds(90000), "00:01:30.000"},
        {std::chrono::milliseconds(89500), "00:01:30.000"},   {std::chrono::milliseconds(89499), "00:01:29.000"},
        {std::chrono::milliseconds(3723400), "01:02:03.000"}, {std::chrono::milliseconds(360000000), "100:00:00.000"},
    };
    ClScanEngine engine;
    for (const auto& c : cases) {
        engine.m_statistics.m_start = At(kSomeUnixTime);
        engine.m_statistics.m_end = At(kSomeUnixTime, c.span);
        EXPECT_EQ(ClScanReportData(engine).GetDurationText(), c.expected) << c.span.count() << " ms";
    }
}

TEST(ScanReportData, DetailedReportLaysOutFoldersRowsAndSummaryWithCrLf)
{
    TempTree tree;
    ClScanEngine engine;
    engine.m_includeFolders = {"/data/", "/more data/"};
    engine.m_protectedFolders = {"/usr/"};
    AddRecord(engine, "/data/a", 100, 1);
    AddRecord(engine, "/more data/b", 12345678901, 1);
    const ClScanReportData report(engine);
    const std::string path = tree.PathOf("detail.txt");

    report.WriteDetailedReport(path);

    const std::string created = At(kSomeUnixTime).Format();
    const std::string createdColumn = std::string(25 - created.size(), ' ') + created;
    const std::string invalidColumn = "         Invalid DateTime";
    const std::string expected = kRule + "\n" + std::string(23, ' ') + "DETAILED REPORT" + std::string(27, ' ') + "\n" +
        kRule + "\n\n" + "SCAN LOCATIONS: \n1,/data/\n2,/more data/\n" + "\n\nLOCATIONS EXCLUDED FROM SCAN: \n" +
        "\n\nLOCATIONS PROTECTED (EXCLUDED) FROM SCAN: \n1,/usr/\n" + "\n\nSCANNED FILES: \n" + kHeaderRow +
        "       1        1          100   " + createdColumn + "   " + invalidColumn + "  /data/a\n" +
        "       2        1   12345678901   " + createdColumn + "   " + invalidColumn + "  /more data/b\n" + "\n\n" +
        report.BuildSummaryText();
    EXPECT_EQ(ReadFile(path), WithCrLf(expected));
}

TEST(ScanReportData, AReportThatCannotBeWrittenShowsTheErrorText)
{
    RecordingTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    AddTwoGroups(engine);
    const ClScanReportData report(engine);

    // Writes to /dev/full fail with "no space".
    report.WriteSummaryReport("/dev/full");
    report.WriteDetailedReport("/dev/full");

    const auto boxes = target.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_NE(box.find(std::error_code(ENOSPC, std::generic_category()).message()), std::string::npos) << box;
    EXPECT_EQ(target.BoxTypes(), (std::vector<unsigned>{MB_OK, MB_OK}));
}

TEST(ScanReportData, AReportThatCannotBeOpenedIsSkippedSilently)
{
    TempTree tree;
    RecordingTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    const std::string blocker = tree.Write("plain-file", "x");
    const ClScanReportData report(engine);

    report.WriteSummaryReport(blocker + "/summary.txt");
    report.WriteDetailedReport(tree.MakeFolder("a-folder"));

    EXPECT_TRUE(target.Boxes().empty());
}

TEST(ScanEngineReports, WriteReportsNamesBothFilesAfterOneStampAndCreatesMissingFolders)
{
    TempTree tree;
    ClScanEngine engine;
    AddTwoGroups(engine);
    const std::string reportDir = tree.Folder() + "one/two/";
    engine.SetReportDir(reportDir);

    engine.WriteReports();

    const std::regex stamped(R"(Kelvaron_(Summary|Detail)_Report_(\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d)\.txt)");
    const std::string summaryName = engine.GetSummaryReportPath().substr(reportDir.size());
    const std::string detailName = engine.GetDetailedReportPath().substr(reportDir.size());
    std::smatch summaryMatch;
    std::smatch detailMatch;
    ASSERT_TRUE(std::regex_match(summaryName, summaryMatch, stamped)) << summaryName;
    ASSERT_TRUE(std::regex_match(detailName, detailMatch, stamped)) << detailName;
    EXPECT_EQ(summaryMatch[1], "Summary");
    EXPECT_EQ(detailMatch[1], "Detail");
    EXPECT_EQ(summaryMatch[2], detailMatch[2]);

    const std::string summary = ReadFile(engine.GetSummaryReportPath());
    EXPECT_EQ(summary, WithCrLf(ClScanReportData(engine).BuildSummaryText()));
    EXPECT_NE(summary.find("(2.10 KB) \r\nDuplicate Files     : 3 (2.20 KB)\r\nTotal"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(engine.GetDetailedReportPath()));
}

TEST(ScanEngineReports, AStoppedScanStillWritesBothReportsWithoutFiles)
{
    TempTree tree;
    tree.Write("data/a.txt", "same");
    tree.Write("data/b.txt", "same");
    RecordingTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    // Stop as soon as the worker says it is starting.
    target.OnSend([&engine](const RecordedMessage& m) {
        if (m.message == WM_STATUS_TEXT)
            engine.Stop();
    });
    engine.m_includeFolders = {tree.Folder() + "data/"};
    engine.SetReportDir(tree.Folder() + "reports/");

    ASSERT_TRUE(engine.StartWorker());
    ASSERT_TRUE(target.WaitFor(WM_SCAN_STATE, 2));
    engine.WaitForWorker();

    const ClScanReportData report(engine);
    const std::string summary = ExpectedSummary(kEmptyCounts, report, report.GetDurationText());
    EXPECT_EQ(ReadFile(engine.GetSummaryReportPath()), WithCrLf(summary));
    const std::string detail = ReadFile(engine.GetDetailedReportPath());
    const std::string filesPart = WithCrLf("SCANNED FILES: \n" + kHeaderRow + "\n\n" + summary);
    ASSERT_GE(detail.size(), filesPart.size());
    EXPECT_EQ(detail.substr(detail.size() - filesPart.size()), filesPart);
    EXPECT_TRUE(target.Boxes().empty());
}

TEST(ScanEngineReports, ReportsThatCannotBeWrittenAreToldOnceAScan)
{
    TempTree tree;
    tree.Write("data/a.txt", "same");
    tree.Write("data/b.txt", "same");
    // A folder below a plain file can be made by nobody, not even by root.
    const std::string reportDir = tree.Write("plain-file", "x") + "/reports/";
    RecordingTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    engine.m_includeFolders = {tree.Folder() + "data/"};
    engine.SetReportDir(reportDir);

    for (int scan = 1; scan <= 2; ++scan) {
        ASSERT_TRUE(engine.StartWorker());
        engine.WaitForWorker();
        EXPECT_EQ(engine.m_results.size(), 2u);
        EXPECT_FALSE(std::filesystem::exists(engine.GetSummaryReportPath()));
        EXPECT_FALSE(std::filesystem::exists(engine.GetDetailedReportPath()));
    }
    const std::string told = "The scan reports could not be written in " + reportDir + ":\n" +
        std::error_code(ENOTDIR, std::generic_category()).message();
    EXPECT_EQ(target.Boxes(), (std::vector<std::string>{told, told}));
    EXPECT_EQ(target.BoxTypes(), (std::vector<unsigned>{MB_OK | MB_ICONWARNING, MB_OK | MB_ICONWARNING}));
}
