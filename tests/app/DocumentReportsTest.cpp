// Where the reports of a scan started by the document land, and what its report
// commands open when a report could not be put in place.

#include "DocumentFixture.h"

#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "engine/DateTime.h"
#include "platform/FilePath.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnvironment.h"

#include <chrono>
#include <filesystem>

namespace {

class DocumentReportsTest : public DocumentFixture {
protected:
    DocumentReportsTest()
    {
        tree.Write("scan/a.txt", "same");
        tree.Write("scan/b.txt", "same");
        doc.m_includeFolders = {tree.Folder() + "scan/"};
    }

    // Starts the scan as the Start command (and -autoscan) does and waits for its end.
    bool Scan()
    {
        const std::size_t finished = ui.target.Count(WM_SCAN_FINISHED) + 1;
        doc.OnScanStart();
        if (!ui.target.WaitFor(WM_SCAN_FINISHED, finished))
            return false;
        doc.m_engine.WaitForWorker();
        return true;
    }

    bool IsEnabled(unsigned id)
    {
        ClCmdUI cmdUI(id);
        EXPECT_TRUE(doc.OnUpdateCommand(cmdUI)) << id;
        return cmdUI.IsEnabled();
    }
};

} // namespace

TEST_F(DocumentReportsTest, TheReportFolderOfTheSettingsIsAFolderAndAnEmptyOneIsTheDefault)
{
    // The documents folder of a home of our own, without a user-dirs file.
    const std::string home = tree.MakeFolder("home");
    ScopedEnvironment homeVariable("HOME", home);
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", home + ".config");
    struct Case {
        std::string settingsFolder;
        std::string reportFolder;
    };
    const Case cases[] = {
        {tree.Folder() + "reports", tree.Folder() + "reports/"},
        {"", home + "Tessaryn/Reports/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("report folder \"" + c.settingsFolder + "\"");
        GetAppSettings().SetReportDir(c.settingsFolder);

        ASSERT_TRUE(Scan());

        EXPECT_EQ(doc.m_engine.m_results.size(), 2u);
        for (const std::string& path : {doc.m_engine.GetSummaryReportPath(), doc.m_engine.GetDetailedReportPath()}) {
            EXPECT_EQ(FolderPart(path), c.reportFolder) << path;
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        }
        // The settings keep what the user gave.
        EXPECT_EQ(GetAppSettings().GetReportDir(), c.settingsFolder);
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DocumentReportsTest, TheReportCommandsOpenWhatThisScanPutInPlaceAndNeverWhatStoodAtItsNames)
{
    // A folder at the summary report's name for each of the next seconds: the
    // scan takes the first later stamp, for both of its reports.
    const std::string reports = tree.MakeFolder("reports");
    GetAppSettings().SetReportDir(reports);
    const auto now = std::chrono::system_clock::now();
    constexpr int kTaken = 10;
    for (int second = 0; second < kTaken; ++second) {
        const std::string stamp = ClDateTime{now + std::chrono::seconds(second), true}.Format("%Y_%m_%d_%H_%M_%S");
        tree.MakeFolder("reports/Kelvaron_Summary_Report_" + stamp + ".txt");
    }

    ASSERT_TRUE(Scan());

    const std::string stamp = ClDateTime{now + std::chrono::seconds(kTaken), true}.Format("%Y_%m_%d_%H_%M_%S");
    EXPECT_EQ(doc.m_engine.GetSummaryReportPath(), reports + "Kelvaron_Summary_Report_" + stamp + ".txt");
    EXPECT_EQ(doc.m_engine.GetDetailedReportPath(), reports + "Kelvaron_Detail_Report_" + stamp + ".txt");
    for (const std::string& path : {doc.m_engine.GetSummaryReportPath(), doc.m_engine.GetDetailedReportPath()})
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(IsEnabled(ID_REPORT_SUMMARY));
    EXPECT_TRUE(IsEnabled(ID_REPORT_DETAILED));
    doc.OnReportSummary();
    doc.OnReportDetailed();
    EXPECT_EQ(ui.viewedFiles, (std::vector<std::string>{doc.m_engine.GetSummaryReportPath(),
                                                         doc.m_engine.GetDetailedReportPath()}));
}

TEST_F(DocumentReportsTest, ReportsThatGotNoNameAreNotOpened)
{
    // Folders at both report names of every second a scan tries.
    const std::string reports = tree.MakeFolder("reports");
    GetAppSettings().SetReportDir(reports);
    const auto now = std::chrono::system_clock::now();
    for (int second = 0; second < 80; ++second) {
        const std::string stamp = ClDateTime{now + std::chrono::seconds(second), true}.Format("%Y_%m_%d_%H_%M_%S");
        for (const char* kind : {"Summary", "Detail"})
            tree.MakeFolder("reports/Kelvaron_" + std::string(kind) + "_Report_" + stamp + ".txt");
    }

    ASSERT_TRUE(Scan());

    EXPECT_EQ(doc.m_engine.GetSummaryReportPath(), "");
    EXPECT_EQ(doc.m_engine.GetDetailedReportPath(), "");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].find("\nThe summary report could not be written: " + reports), std::string::npos)
        << ui.Boxes()[0];
    EXPECT_FALSE(IsEnabled(ID_REPORT_SUMMARY));
    EXPECT_FALSE(IsEnabled(ID_REPORT_DETAILED));
    doc.OnReportSummary();
    doc.OnReportDetailed();
    EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{ui.Boxes()[0], "Summary report was not found.",
                                                     "Detailed report was not found."}));
}

TEST_F(DocumentReportsTest, ADetailedReportCutShortIsNeitherListedNorOpened)
{
    // Room for the summary report of a scan of forty pairs, not for its
    // detailed report.
    for (int pair = 0; pair < 40; ++pair)
        for (const char* copy : {"a", "b"})
            tree.Write("scan/pair" + std::to_string(pair) + copy, "pair " + std::to_string(pair));
    const std::string reports = tree.MakeFolder("reports");
    GetAppSettings().SetReportDir(reports);

    {
        const FileSizeLimit full(4096);
        ASSERT_TRUE(Scan());
    }

    ASSERT_EQ(doc.m_engine.m_results.size(), 82u);
    const std::string summary = doc.m_engine.GetSummaryReportPath();
    EXPECT_EQ(FolderPart(summary), reports);
    EXPECT_EQ(doc.m_engine.GetDetailedReportPath(), "");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].rfind("The detailed report could not be written: " + reports, 0), 0u) << ui.Boxes()[0];
    // Only the summary report stands in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(reports))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{NamePart(summary)});
    EXPECT_TRUE(IsEnabled(ID_REPORT_SUMMARY));
    EXPECT_FALSE(IsEnabled(ID_REPORT_DETAILED));
    doc.OnReportSummary();
    doc.OnReportDetailed();
    EXPECT_EQ(ui.viewedFiles, std::vector<std::string>{summary});
    EXPECT_EQ(ui.Boxes().back(), "Detailed report was not found.");
}
