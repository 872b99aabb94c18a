#include "engine/ComparisonMethods.h"
#include "engine/Crc32Core.h"
#include "engine/Crc32FileReading.h"
#include "engine/KeyDigest.h"
#include "engine/Md5Hash.h"
#include "engine/MessageTarget.h"
#include "engine/ScanEngine.h"
#include "engine/ScanReportData.h"
#include "engine/TextHelpers.h"
#include "engine/UniqueFileSurvey.h"
#include "platform/FileHandle.h"
#include "support/FileRecord.h"
#include "support/FolderScan.h"
#include "support/RecordingTarget.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string_view>
#include <thread>

namespace {

using Group = std::set<std::string>;
using Groups = std::set<Group>;

// A record as the walk makes it of whatever is at the path (a missing path has
// only its path), with the given size in place of the one read.
void AddRecord(ClScanEngine& engine, const std::string& path, std::uint64_t size)
{
    auto record = RecordOfPath(path);
    record->m_size = size;
    engine.m_results.push_back(std::move(record));
}

// The walk's record of an existing file.
void AddFile(ClScanEngine& engine, const std::string& path)
{
    auto record = RecordOfFile(path);
    ASSERT_NE(record, nullptr) << path;
    engine.m_results.push_back(std::move(record));
}

// The groups of the result list; checks on the way that they are numbered
// 1, 2, 3 ... in list order and that each has at least two files.
Groups ResultGroups(const ClScanEngine& engine)
{
    std::vector<Group> groups;
    for (const auto& record : engine.m_results) {
        if (groups.empty() || record->m_group != static_cast<int>(groups.size())) {
            EXPECT_EQ(record->m_group, static_cast<int>(groups.size()) + 1) << record->GetPath();
            groups.emplace_back();
        }
        groups.back().insert(record->GetPath());
    }
    for (const auto& group : groups)
        EXPECT_GE(group.size(), 2u);
    return {groups.begin(), groups.end()};
}

std::vector<std::string> LinesStartingWith(const RecordingTarget& target, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const auto& text : target.StatusTexts())
        if (text.rfind(prefix, 0) == 0)
            lines.push_back(text);
    return lines;
}

// Appends four bytes to `prefix` so that the whole has the given CRC-32: the
// table's top bytes are all different, so each step backwards from the wanted
// register names exactly one table entry.
std::string WithCrc(const std::string& prefix, std::uint32_t wanted)
{
    const auto& table = kCrc32SliceTables[0];
    auto entryWithTopByte = [&](std::uint32_t top) {
        for (std::uint32_t i = 0; i < 256; ++i)
            if ((table[i] >> 24) == top)
                return i;
        return 0u;
    };
    std::uint32_t indexes[4];
    std::uint32_t reg = ~wanted;
    for (int k = 3; k >= 0; --k) {
        indexes[k] = entryWithTopByte(reg >> 24);
        reg = (reg ^ table[indexes[k]]) << 8;
    }
    std::string forged = prefix;
    reg = Crc32UpdateBytewise(table, 0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size());
    for (const std::uint32_t index : indexes) {
        forged += static_cast<char>((reg ^ index) & 0xFF);
        reg = (reg >> 8) ^ table[index];
    }
    return forged;
}

class PipelineTest : public ::testing::Test {
protected:
    void Run(int method)
    {
        engine.m_comparisonMethod = method;
        engine.SetMessageTarget(&target);
        engine.FindDuplicates();
    }

    // The statistics sent after the checksum pass (the third of the pipeline's five).
    ClScanStatistics StatisticsAfterChecksums() const
    {
        std::vector<ClScanStatistics> sent;
        for (const auto& m : target.Messages())
            if (m.message == WM_SCAN_STATISTICS)
                sent.push_back(m.statistics);
        EXPECT_EQ(sent.size(), 5u);
        return sent.size() > 2 ? sent[2] : ClScanStatistics();
    }

    TempTree tree;
    ClScanEngine engine;
    RecordingTarget target;
};

// Gives the file `to` one more name in the tree; returns its path.
std::string LinkName(TempTree& tree, const std::string& to, const std::string& name)
{
    std::filesystem::create_directories(std::filesystem::path(tree.PathOf(name)).parent_path());
    std::filesystem::create_hard_link(to, tree.PathOf(name));
    return tree.PathOf(name);
}

std::string Changed(std::string content, std::size_t at)
{
    content[at] = static_cast<char>(content[at] ^ 0x5A);
    return content;
}

} // namespace

TEST_F(PipelineTest, EqualFilesGroupUnderEveryMethod)
{
    const std::string small(100, 'a');
    std::string big(200 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    for (int method = 0; method <= 9; ++method) {
        SCOPED_TRACE(method);
        TempTree files;
        const Group smallGroup = {files.Write("a1", small), files.Write("sub/a2", small), files.Write("a3", small)};
        const Group bigGroup = {files.Write("big1", big), files.Write("sub/big2", big)};
        const std::vector<std::string> paths = {
            files.Write("other", Changed(small, 50)),            // same size, other content
            files.Write("unique", "unique size"),                // never read
            files.Write("middle", Changed(big, big.size() / 2)), // same edges, other middle
            files.Write("head", Changed(big, 10)),               // other first bytes
        };
        ClScanEngine scan;
        for (const auto* group : {&smallGroup, &bigGroup})
            for (const auto& path : *group)
                AddFile(scan, path);
        for (const auto& path : paths)
            AddFile(scan, path);
        scan.m_comparisonMethod = method;
        scan.FindDuplicates();
        EXPECT_EQ(ResultGroups(scan), (Groups{smallGroup, bigGroup}));
        EXPECT_EQ(scan.m_statistics.m_groupCount, 2);
        EXPECT_EQ(scan.m_statistics.m_duplicateCount, 3);
    }
}

TEST_F(PipelineTest, FilesLeftUnreadByTheirEdgesStillCountUntilThePairing)
{
    std::string big(100 * 1024, 'x');
    AddFile(engine, tree.Write("one", big));
    AddFile(engine, tree.Write("two", Changed(big, 0)));
    AddFile(engine, tree.Write("three", Changed(big, big.size() - 1)));
    Run(3);
    EXPECT_EQ(StatisticsAfterChecksums().m_resultCount, 3);
    EXPECT_TRUE(engine.m_results.empty());
}

TEST_F(PipelineTest, EmptyFilesShareOneKeyAndAreNeverOpened)
{
    for (const int method : {3, 8, 9}) {
        ClScanEngine scan;
        // The paths do not exist: a read would make the records invalid.
        AddRecord(scan, tree.PathOf("empty1"), 0);
        AddRecord(scan, tree.PathOf("empty2"), 0);
        scan.m_comparisonMethod = method;
        scan.FindDuplicates();
        ASSERT_EQ(scan.m_results.size(), 2u) << method;
        for (const auto& record : scan.m_results) {
            EXPECT_EQ(record->m_group, 1);
            EXPECT_EQ(record->m_crc32, 0u);
            EXPECT_EQ(record->GetChecksumText(), "0000000000000");
        }
    }
}

TEST_F(PipelineTest, EqualCrcsPairOnlyWithEqualSizeAndContent)
{
    const std::uint32_t crc = 0x12345678u;
    const std::string ten = WithCrc("sixsix", crc);
    const std::string fourteen = WithCrc("ten bytes!", crc);
    const Group tens = {tree.Write("ten1", ten), tree.Write("ten2", ten)};
    const Group fourteens = {tree.Write("fourteen1", fourteen), tree.Write("fourteen2", fourteen)};
    // Twelve bytes each, the same CRC-32, different contents: a collision.
    const std::string collisionA = tree.Write("collision-a", WithCrc("eightAAA", crc));
    const std::string collisionB = tree.Write("collision-b", WithCrc("eightBBB", crc));
    for (const auto& path :
         {collisionA, *tens.begin(), *fourteens.begin(), collisionB, *tens.rbegin(), *fourteens.rbegin()})
        AddFile(engine, path);
    Run(3);
    for (const auto& record : engine.m_results)
        EXPECT_EQ(record->m_crc32, crc);
    EXPECT_EQ(ResultGroups(engine), (Groups{tens, fourteens}));
}

TEST_F(PipelineTest, AReadableFileWithCrcZeroIsKeptAndUnreadableFilesAreDropped)
{
    const std::string zero = WithCrc("some bytes", 0);
    const Group zeros = {tree.Write("zero1", zero), tree.Write("zero2", zero)};
    for (const auto& path : zeros)
        AddFile(engine, path);
    AddRecord(engine, tree.PathOf("missing"), zero.size());
    AddRecord(engine, tree.MakeFolder("folder"), zero.size());
    Run(3);
    EXPECT_EQ(StatisticsAfterChecksums().m_resultCount, 2);
    EXPECT_EQ(ResultGroups(engine), (Groups{zeros}));
}

TEST_F(PipelineTest, APathThatIsNoLongerARegularFileIsDropped)
{
    // Files of five bytes walked, then replaced: one by a link to an equal
    // file (the walk never takes links), two by a device that reads as empty.
    // None of them is a copy of anything.
    const std::string same = "12345";
    const Group real = {tree.Write("real1", same), tree.Write("real2", same)};
    const std::string link = tree.PathOf("link");
    std::filesystem::create_symlink(*real.begin(), link);
    for (int method = 0; method <= 9; ++method) {
        SCOPED_TRACE(method);
        ClScanEngine scan;
        for (const auto& path : {link, std::string("/dev/null"), std::string("/dev/null")})
            AddRecord(scan, path, same.size());
        for (const auto& path : real)
            AddFile(scan, path);
        scan.m_comparisonMethod = method;
        scan.FindDuplicates();
        EXPECT_EQ(ResultGroups(scan), (Groups{real}));
    }
}

TEST_F(PipelineTest, AFileChangedAfterTheWalkTakesNoPartInThePairing)
{
    const std::string content(100 * 1024, 'c');
    struct Change {
        const char* what;
        std::function<void(const std::string&)> apply;
    };
    const std::vector<Change> changes = {
        {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }},
        {"rewritten",
         [](const std::string& path) {
             const timespec later[2] = {{1577934245, 0}, {1577934245, 0}};
             ::utimensat(AT_FDCWD, path.c_str(), later, 0);
         }},
    };
    for (const int method : {2, 6, 3, 8, 9}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::to_string(method) + " " + change.what);
            TempTree files;
            ClScanEngine scan;
            AddFile(scan, files.Write("a", content));
            AddFile(scan, files.Write("b", content));
            AddFile(scan, files.Write("c", content));
            // Between the walk and the read.
            change.apply(files.PathOf("c"));
            scan.m_comparisonMethod = method;
            scan.FindDuplicates();
            EXPECT_EQ(ResultGroups(scan), (Groups{{files.PathOf("a"), files.PathOf("b")}}));
            // Left out, and told so.
            EXPECT_EQ(scan.GetWalkTrace().UnreadFileCount(), 1);
            ASSERT_EQ(scan.GetWalkTrace().FirstPaths().size(), 1u);
            EXPECT_EQ(scan.GetWalkTrace().FirstPaths()[0].path, files.PathOf("c"));
            EXPECT_EQ(scan.GetWalkTrace().FirstPaths()[0].error, ClWalkTrace::kChangedSinceWalk);
        }
    }
}

TEST_F(PipelineTest, BinaryMethodJoinsDigestAndDecimalCrc)
{
    AddFile(engine, tree.Write("abc1", "abc"));
    AddFile(engine, tree.Write("abc2", "abc"));
    AddRecord(engine, tree.PathOf("missing"), 3);
    Run(9);
    ASSERT_EQ(engine.m_results.size(), 2u);
    for (const auto& record : engine.m_results)
        EXPECT_EQ(record->GetChecksumText(), "900150983cd24fb0d6963f7d28e17f72_891568578");
}

TEST_F(PipelineTest, TheWalkOnlyModeReadsNothingAndFindsNothingUnderAnyMethod)
{
    for (const int method : {3, kMethodBinary, -1}) {
        RecordingTarget recorder;
        ClScanEngine scan;
        scan.SetMessageTarget(&recorder);
        AddFile(scan, tree.Write("same1", "same"));
        AddFile(scan, tree.Write("same2", "same"));
        AddFile(scan, tree.Write("empty1", ""));
        AddFile(scan, tree.Write("empty2", ""));
        AddRecord(scan, tree.PathOf("missing"), 4);
        scan.m_comparisonMethod = method;
        scan.m_scanMode = ClScanMode::WalkOnly;
        scan.FindDuplicates();
        EXPECT_TRUE(scan.m_results.empty()) << method;
        // Nothing was read, so the missing file was not found unreadable.
        std::vector<int> counts;
        for (const auto& m : recorder.Messages())
            if (m.message == WM_SCAN_STATISTICS)
                counts.push_back(m.statistics.m_resultCount);
        EXPECT_EQ(counts, (std::vector<int>{0, 5, 5, 0, 0})) << method;
    }
}

TEST_F(PipelineTest, AMethodOutsideTheTableIsRefusedBeforeAnyWalk)
{
    tree.Write("data/a", "same");
    tree.Write("data/b", "same");
    for (const int method : {-1, 10}) {
        RecordingTarget recorder;
        ClScanEngine scan;
        scan.SetMessageTarget(&recorder);
        scan.m_includeFolders = {tree.Folder() + "data/"};
        scan.SetReportDir(tree.Folder() + "reports/");
        scan.m_comparisonMethod = method;

        EXPECT_FALSE(scan.CanScan()) << method;
        EXPECT_FALSE(scan.StartWorker()) << method;
        EXPECT_TRUE(scan.IsIdle()) << method;
        scan.FindDuplicates();
        EXPECT_TRUE(recorder.Messages().empty()) << method;
        EXPECT_EQ(scan.m_statistics.m_filesWalked, 0) << method;
        EXPECT_FALSE(std::filesystem::exists(tree.Folder() + "reports/")) << method;
    }
}

TEST_F(PipelineTest, NoFilesStillSendsEveryPhase)
{
    Run(3);
    EXPECT_EQ(target.StatusTexts(),
              (std::vector<std::string>{
                  "Scanning Engine : Checking file sizes...",
                  "Scanning Engine : Calculating checksum....",
                  "Scanning Engine : Sorting....",
                  "Scanning Engine : Eliminating non duplicate files....",
              }));
    EXPECT_EQ(target.Count(WM_SCAN_STATISTICS), 5u);
}

TEST_F(PipelineTest, ProgressLinesOfTheSizeAndChecksumPasses)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 25; ++i)
        paths.push_back(tree.WriteSized("same/" + std::to_string(i), 64, static_cast<unsigned>(i)));
    for (const auto& path : paths)
        AddFile(engine, path);
    Run(3);
    EXPECT_EQ(LinesStartingWith(target, "Scanning Engine : Calculating checksum - "),
              (std::vector<std::string>{
                  "Scanning Engine : Calculating checksum - 1/25 - " + paths[0],
                  "Scanning Engine : Calculating checksum - 11/25 - " + paths[10],
                  "Scanning Engine : Calculating checksum - 21/25 - " + paths[20],
              }));
    const auto sizeLines = LinesStartingWith(target, "Scanning Engine : Checking File size - ");
    ASSERT_EQ(sizeLines.size(), 2u);
    EXPECT_EQ(sizeLines[0].rfind("Scanning Engine : Checking File size - 10/25 - ", 0), 0u);
    EXPECT_EQ(sizeLines[1].rfind("Scanning Engine : Checking File size - 20/25 - ", 0), 0u);
    // Every file differs: the pairing pass removes them all, naming positions 20, 10 and 0.
    EXPECT_EQ(LinesStartingWith(target, "Scanning Engine : Eliminating non duplicate files - ").size(), 3u);
}

TEST_F(PipelineTest, RemovalOfUniqueSizesNumbersFromTheEnd)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 25; ++i)
        paths.push_back(tree.WriteSized(std::to_string(i), static_cast<std::uint64_t>(i + 1), 1));
    for (const auto& path : paths)
        AddFile(engine, path);
    Run(3);
    EXPECT_EQ(LinesStartingWith(target, "Scanning Engine : Eliminating non duplicate file - "),
              (std::vector<std::string>{
                  "Scanning Engine : Eliminating non duplicate file - 5/25 - " + paths[20],
                  "Scanning Engine : Eliminating non duplicate file - 15/25 - " + paths[10],
                  "Scanning Engine : Eliminating non duplicate file - 25/25 - " + paths[0],
              }));
    EXPECT_TRUE(engine.m_results.empty());
}

TEST_F(PipelineTest, AStopDuringTheChecksumsEndsThatPassAndEveryLaterOne)
{
    for (int i = 0; i < 25; ++i)
        AddFile(engine, tree.Write(std::to_string(i), "same content"));
    engine.m_runState = kScanRunning;
    target.OnSend([&](const RecordedMessage& m) {
        if (m.text.rfind("Scanning Engine : Calculating checksum - 11/25", 0) == 0)
            engine.m_stopRequest = 1;
    });
    Run(8);
    EXPECT_EQ(LinesStartingWith(target, "Scanning Engine : Calculating checksum - ").size(), 2u);
    EXPECT_TRUE(LinesStartingWith(target, "Scanning Engine : Creating duplicate group").empty());
    // The later passes still announce themselves, and each ends at its first check.
    EXPECT_EQ(LinesStartingWith(target, "Scanning Engine : Sorting....").size(), 1u);
    EXPECT_LE(LinesStartingWith(target, "Scanning Engine : Eliminating non duplicate files - ").size(), 1u);
}

TEST_F(PipelineTest, APauseHoldsTheChecksumsUntilResumed)
{
    std::vector<std::string> files;
    for (int i = 0; i < 25; ++i) {
        files.push_back(tree.Write(std::to_string(i), "same content"));
        AddFile(engine, files.back());
    }
    engine.m_runState = kScanRunning;
    const std::string passLine = "Scanning Engine : Calculating checksum....";
    const std::string firstItemLine = "Scanning Engine : Calculating checksum - 1/25";
    std::vector<std::string> sentWhilePaused;
    // Set by anything the scan does after the pause but the first item's line:
    // a pause that does not hold shows at once, not after the whole wait.
    std::atomic<bool> paused{false};
    std::atomic<bool> wentOn{false};
    std::jthread resumer;
    target.OnSend([&](const RecordedMessage& m) {
        if (paused.load() && m.text.rfind(firstItemLine, 0) != 0)
            wentOn = true;
        if (m.text != passLine)
            return;
        // Paused before the pass starts: no file may be read until the resume.
        engine.Pause();
        paused = true;
        resumer = std::jthread([&] {
            EXPECT_TRUE(WaitUntil([&] { return engine.IsHeldByPause() || wentOn.load(); }))
                << "the pause never took hold";
            EXPECT_FALSE(wentOn.load()) << "the scan went on past the pause";
            // Taken away while paused: a key read now would still find it.
            std::filesystem::remove(files.back());
            const auto texts = target.StatusTexts();
            sentWhilePaused.assign(std::find(texts.begin(), texts.end(), passLine) + 1, texts.end());
            engine.Resume();
        });
    });
    Run(3);
    // Ended: a resumer still waiting for the pause to hold fails at once.
    wentOn = true;
    resumer.join();

    // The first item's line goes out before the pass first looks at the pause.
    EXPECT_LE(sentWhilePaused.size(), 1u);
    for (const auto& text : sentWhilePaused)
        EXPECT_EQ(text.rfind("Scanning Engine : Calculating checksum - 1/25", 0), 0u) << text;
    EXPECT_EQ(LinesStartingWith(target, "Scanning Engine : Calculating checksum - ").size(), 3u);
    // Every key was read after the resume: the file removed during the pause is not among them.
    ASSERT_EQ(engine.m_results.size(), 24u);
    for (const auto& record : engine.m_results)
        EXPECT_EQ(record->m_group, 1);
}

TEST(PipelineScanTest, AWholeScanFindsTheGroupsOfATree)
{
    TempTree tree;
    const Group photos = {tree.Write("photos/a.jpg", "picture"), tree.Write("photos/old/a-copy.jpg", "picture"),
                          tree.Write("backup/deep/er/a.jpg", "picture")};
    const Group empties = {tree.Write("empty1", ""), tree.Write("backup/empty2", "")};
    tree.Write("photos/b.jpg", "pictureB"); // same size as nothing else
    tree.Write("photos/c.jpg", "picturf");  // same size as the photos, other content
    ClScanEngine engine;
    engine.m_includeFolders = {tree.Folder()};
    engine.m_comparisonMethod = 3;
    engine.SetReportDir(tree.MakeFolder("reports"));
    RecordingTarget target;
    engine.SetMessageTarget(&target);
    ASSERT_TRUE(engine.StartWorker());
    ASSERT_TRUE(target.WaitFor(WM_SCAN_STATE, 2));
    engine.WaitForWorker();

    EXPECT_EQ(ResultGroups(engine), (Groups{photos, empties}));
    EXPECT_EQ(engine.m_statistics.m_filesWalked, 7);
    EXPECT_EQ(engine.m_statistics.m_groupCount, 2);
    const auto texts = target.StatusTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Scanning Engine .... Initializing");
    EXPECT_EQ(texts.back().rfind("Finished Scanning. Time Elapsed: ", 0), 0u);
}

TEST(PipelineScanTest, TheNamesOfOneFileAreOneFile)
{
    // Hard links name one file: deleting one of them frees nothing, so names
    // of one file alone are no duplicates, and the counts count files.
    const auto link = LinkName;
    struct Case {
        const char* name;
        std::function<Groups(TempTree&)> build;
        int files, duplicates;
        std::uint64_t total, wasted;
    };
    const Case cases[] = {
        {"two names alone",
         [&](TempTree& t) {
             link(t, t.Write("a", "same bytes"), "sub/b");
             return Groups{};
         },
         0, 0, 0, 0},
        {"two names of an empty file alone",
         [&](TempTree& t) {
             link(t, t.Write("empty", ""), "sub/empty link");
             return Groups{};
         },
         0, 0, 0, 0},
        {"two names and a copy",
         [&](TempTree& t) {
             const std::string a = t.Write("a", "same bytes");
             return Groups{{a, link(t, a, "sub/b"), t.Write("c", "same bytes")}};
         },
         2, 1, 20, 10},
        {"two files of two names each",
         [&](TempTree& t) {
             const std::string a = t.Write("a", "same bytes");
             const std::string c = t.Write("sub/c", "same bytes");
             return Groups{{a, link(t, a, "b"), c, link(t, c, "sub/d")}};
         },
         2, 1, 20, 10},
    };
    for (const Case& c : cases) {
        for (int method = 0; method <= 9; ++method) {
            SCOPED_TRACE(std::string(c.name) + ", method " + std::to_string(method));
            TempTree tree;
            const Groups expected = c.build(tree);
            FolderScan scan(tree.Folder(), method);
            ClScanEngine& engine = scan.engine;
            ASSERT_TRUE(engine.StartWorker());
            ASSERT_TRUE(scan.target.WaitFor(WM_SCAN_STATE, 2));
            engine.WaitForWorker();

            EXPECT_EQ(ResultGroups(engine), expected);
            const ClScanStatistics& statistics = engine.m_statistics;
            EXPECT_EQ(statistics.m_resultCount, c.files);
            EXPECT_EQ(statistics.m_groupCount, expected.empty() ? 0 : 1);
            EXPECT_EQ(statistics.m_duplicateCount, c.duplicates);
            EXPECT_EQ(statistics.m_totalBytes, c.total);
            EXPECT_EQ(statistics.m_wastedBytes, c.wasted);
            const std::string summary = ClScanReportData(engine).BuildSummaryText();
            EXPECT_NE(summary.find("Duplicate Files     : " + std::to_string(c.duplicates) + " (" +
                                   FormatFileSize(c.wasted) + ")\n"),
                      std::string::npos)
                << summary;
            EXPECT_NE(summary.find("Total Files         : " + std::to_string(c.files) + " (" + FormatFileSize(c.total) +
                                   ")\n"),
                      std::string::npos)
                << summary;
        }
    }
}

namespace {

std::string FromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// The MD5 digest as OpenSSL gives it.
std::string Md5Of(const std::string& bytes)
{
    std::array<std::uint8_t, 16> digest{};
    std::size_t length = 0;
    return EVP_Q_digest(nullptr, "MD5", nullptr, bytes.data(), bytes.size(), digest.data(), &length) == 1
        ? ClMd5Hash::DigestToHex(digest)
        : std::string();
}

} // namespace

TEST(PipelineScanTest, TwoFilesOfOneMd5DigestPairUnderNoMethod)
{
    // The published pair of 128-byte blocks that differ in a few bits and share
    // one MD5 digest; any same bytes after them keep the digests equal.
    const std::string first = FromHex("d131dd02c5e6eec4693d9a0698aff95c2fcab58712467eab4004583eb8fb7f89"
                                      "55ad340609f4b30283e488832571415a085125e8f7cdc99fd91dbdf280373c5b"
                                      "d8823e3156348f5bae6dacd436c919c6dd53e2b487da03fd02396306d248cda0"
                                      "e99f33420f577ee8ce54b67080a80d1ec69821bcb6a8839396f9652b6ff72a70");
    const std::string second = FromHex("d131dd02c5e6eec4693d9a0698aff95c2fcab50712467eab4004583eb8fb7f89"
                                       "55ad340609f4b30283e4888325f1415a085125e8f7cdc99fd91dbd7280373c5b"
                                       "d8823e3156348f5bae6dacd436c919c6dd53e23487da03fd02396306d248cda0"
                                       "e99f33420f577ee8ce54b67080280d1ec69821bcb6a8839396f965ab6ff72a70");
    const std::string tail = "the same tail after both blocks\n";
    ASSERT_EQ(first.size(), 128u);
    ASSERT_EQ(second.size(), 128u);
    ASSERT_NE(first, second);
    ASSERT_EQ(Md5Of(first + tail).size(), 32u);
    ASSERT_EQ(Md5Of(first + tail), Md5Of(second + tail));

    for (int method = 0; method <= kMethodBinary; ++method) {
        SCOPED_TRACE(method);
        TempTree tree;
        // Each content once in each folder: two groups, never one of four.
        const Group firstGroup = {tree.Write("one/song.mp3", first + tail), tree.Write("two/copy.mp3", first + tail)};
        const Group secondGroup = {tree.Write("two/song.mp3", second + tail),
                                   tree.Write("one/other.mp3", second + tail)};
        ClScanEngine engine;
        engine.m_includeFolders = {tree.Folder() + "one/", tree.Folder() + "two/"};
        engine.m_comparisonMethod = method;
        engine.SetReportDir(tree.MakeFolder("reports"));
        ASSERT_TRUE(engine.StartWorker());
        engine.WaitForWorker();

        EXPECT_EQ(ResultGroups(engine), (Groups{firstGroup, secondGroup}));
        // The keys are as they were: under MD5 both groups show the one digest.
        if (method == kMethodMd5) {
            for (const auto& record : engine.m_results)
                EXPECT_EQ(record->GetChecksumText(), Md5Of(first + tail));
        }
    }
}

TEST(KeyReadTest, AStopRequestEndsADigestReadBeforeItsNextChunk)
{
    TempTree tree;
    // More than one 2 MiB chunk, so a stop must be seen before the end.
    const std::string path = tree.WriteSized("big.bin", 5 * 1024 * 1024 + 3, 6);
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    ASSERT_TRUE(file.IsOpen());
    int looks = 0;
    ClKeyDigest stopped({nullptr, false, true});
    EXPECT_EQ(FeedFileByReads(file, stopped, {ClMd5Hash::kChunkSize, std::nullopt, [&] { return ++looks == 2; }}),
              ECANCELED);
    EXPECT_EQ(looks, 2);

    // Unstopped, the one read gives the digest the MD5 reader gives.
    const ClFileHandle again = ClFileHandle::OpenForReading(path, error);
    ClKeyDigest whole({nullptr, true, true});
    ASSERT_EQ(FeedFileByReads(again, whole, {ClMd5Hash::kChunkSize, std::nullopt, [] { return false; }}), 0);
    ClMd5Hash reference(path);
    while (reference.HashNextChunk()) {}
    EXPECT_EQ(whole.FinishMd5(), reference.GetDigestText());
}

TEST(KeyReadTest, EveryWayOfReadingLooksForAStopBeforeEachBlock)
{
    TempTree tree;
    const std::string path = tree.Write("sparse.bin", "");
    std::filesystem::resize_file(path, std::uint64_t{1} << 30);
    for (const ClReadWay way : {ClReadWay::Stream, ClReadWay::Reads, ClReadWay::Mapping}) {
        SCOPED_TRACE(static_cast<int>(way));
        int error = 0;
        const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
        ASSERT_TRUE(file.IsOpen());
        int looks = 0;
        ClKeyDigest digest({nullptr, true, false});
        EXPECT_EQ(FeedOpenFile(file, way, digest, {kReadBufferSize, std::nullopt, [&] { return ++looks == 3; }}),
                  ECANCELED);
        EXPECT_EQ(looks, 3);
    }
}

TEST(KeyReadTest, AMappingLooksForAStopWithinEachWindow)
{
    // Pages of a window come from the disk as they are fed: a stop waits for
    // one megabyte at most, never for a whole window.
    TempTree tree;
    const std::string path = tree.Write("window.bin", "");
    std::filesystem::resize_file(path, kMappingWindow);
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    ASSERT_TRUE(file.IsOpen());
    std::size_t looks = 0;
    ClKeyDigest digest({nullptr, false, false});
    ASSERT_EQ(FeedFileByMapping(file, digest, {kReadBufferSize, std::nullopt, [&] { return ++looks == 0; }}), 0);
    EXPECT_GE(looks, kMappingWindow / (1024 * 1024));
}

namespace {

// The bytes this process has had from read calls so far.
std::uint64_t BytesReadByThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

} // namespace

TEST(PipelineScanTest, AStopWhilePausedEndsTheReadsOfLargeFilesMidway)
{
    // Two equal sparse files far larger than the scan may read once stopped.
    // The mapping methods bring bytes in without read calls; the test above
    // shows that they look for a stop before each window too.
    constexpr std::uint64_t kFileSize = std::uint64_t{16} << 30;
    constexpr std::uint64_t kReadBeforePause = 32 << 20;
    TempTree tree;
    for (const char* name : {"one.vhd", "two.vhd"})
        std::filesystem::resize_file(tree.Write(name, ""), kFileSize);
    for (const int method : {0, 1, 3, 4, 5, 7, kMethodMd5, kMethodBinary}) {
        SCOPED_TRACE(method);
        ClScanEngine engine;
        engine.m_includeFolders = {tree.Folder()};
        engine.m_comparisonMethod = method;
        engine.SetReportDir(tree.MakeFolder("reports"));
        const std::uint64_t before = BytesReadByThisProcess();
        ASSERT_TRUE(engine.StartWorker());
        while (BytesReadByThisProcess() - before < kReadBeforePause && engine.m_runState.load() != kScanIdle)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Pause();
        engine.Stop();
        engine.WaitForWorker();
        EXPECT_TRUE(engine.m_results.empty());
        EXPECT_LT(BytesReadByThisProcess() - before, kFileSize / 4);
        // A read ended by the stop failed nothing.
        EXPECT_EQ(engine.GetWalkTrace().UnreadFileCount(), 0);
    }
}

TEST(PipelineScanTest, EveryNameOfAFileTakesTheKeyOfOneRead)
{
    // Ten names of one file and a copy of it. The file is read by one name,
    // the copy by its own: two reads under every method, and eleven names of
    // one key side by side but for the copy.
    constexpr std::uint64_t kSize = 4 << 20;
    TempTree tree;
    const std::string file = tree.WriteSized("0/file.bin", kSize, 5);
    std::vector<std::string> names = {file};
    for (int i = 1; i < 10; ++i)
        names.push_back(LinkName(tree, file, std::to_string(i) + "/name.bin"));
    const std::string copy = tree.PathOf("copy.bin");
    std::filesystem::copy_file(file, copy);
    Group group(names.begin(), names.end());
    group.insert(copy);
    for (int method = 0; method <= kMethodBinary; ++method) {
        SCOPED_TRACE(method);
        ClScanEngine engine;
        engine.m_includeFolders = {tree.Folder()};
        engine.m_comparisonMethod = method;
        const std::uint64_t before = BytesReadByThisProcess();
        engine.FindDuplicates();
        const std::uint64_t read = BytesReadByThisProcess() - before;

        EXPECT_EQ(ResultGroups(engine), (Groups{group}));
        ASSERT_EQ(engine.m_results.size(), 11u);
        const ClFileInfo& first = *engine.m_results.front();
        for (const auto& record : engine.m_results) {
            EXPECT_EQ(record->m_crc32, first.m_crc32) << record->GetPath();
            EXPECT_EQ(record->GetChecksumText(), first.GetChecksumText()) << record->GetPath();
        }
        EXPECT_TRUE(first.GetPath() == copy || engine.m_results.back()->GetPath() == copy);
        // The mapping methods bring the bytes in without read calls.
        if (method == 2 || method == 6)
            continue;
        EXPECT_GE(read, 2 * kSize);
        EXPECT_LT(read, 3 * kSize);
    }
}

TEST(PipelineScanTest, ANameGoneSinceTheWalkLeavesTheFileToItsOtherNames)
{
    // The name that would be read first is removed after the walk: the next
    // name is read instead, and gives its key to the one after it, so the file
    // is read once by its names and the copy once by its own.
    constexpr std::uint64_t kSize = 4 << 20;
    for (const int method : {3, 6, kMethodMd5, kMethodBinary}) {
        SCOPED_TRACE(method);
        TempTree tree;
        const std::string gone = tree.WriteSized("a", kSize, 7);
        const std::string copy = tree.PathOf("d");
        std::filesystem::copy_file(gone, copy);
        const Group kept = {LinkName(tree, gone, "b"), LinkName(tree, gone, "sub/c"), copy};
        ClScanEngine engine;
        AddFile(engine, gone);
        for (const auto& path : kept)
            AddFile(engine, path);
        std::filesystem::remove(gone);
        engine.m_comparisonMethod = method;
        const std::uint64_t before = BytesReadByThisProcess();
        engine.FindDuplicates();
        const std::uint64_t read = BytesReadByThisProcess() - before;

        EXPECT_EQ(ResultGroups(engine), (Groups{kept}));
        // The mapping methods bring the bytes in without read calls.
        if (method == 6)
            continue;
        EXPECT_GE(read, 2 * kSize);
        // A third read of the file would pass 12 MiB.
        EXPECT_LT(read, 2 * kSize + kSize / 2) << "a name after the one read was read again";
    }
}

TEST(ContentSurveyTest, AFileThatCouldNotBeLookedAtKeepsItsSizeFromBeingSettled)
{
    TempTree tree;
    std::string content(100 * 1024, 'x');
    content[500] = 'y';
    const std::string late = tree.PathOf("late");
    std::vector<std::unique_ptr<ClFileInfo>> records;
    for (const auto& path :
         {late, tree.Write("present", content), tree.Write("other", std::string(content.size(), 'o'))}) {
        records.push_back(std::make_unique<ClFileInfo>());
        records.back()->SetPath(path);
        records.back()->m_size = content.size();
    }
    // The first file is not there while the survey looks, as when it is being
    // written; it is complete, and equal to the second, by the time it is read.
    {
        ClUniqueFileSurvey survey(records);
        for (std::size_t item = 0; item < records.size(); ++item)
            survey.ReadEdges(item);
        survey.MarkUnique();
        for (const auto& record : records)
            EXPECT_FALSE(record->m_knownUnique) << record->GetPath();
    }
    tree.Write("late", content);

    // Once every file of the size could be looked at, the odd ones are known.
    ClUniqueFileSurvey survey(records);
    for (std::size_t item = 0; item < records.size(); ++item)
        survey.ReadEdges(item);
    survey.MarkUnique();
    EXPECT_FALSE(records[0]->m_knownUnique);
    EXPECT_FALSE(records[1]->m_knownUnique);
    EXPECT_TRUE(records[2]->m_knownUnique);
}

TEST(UnreadFileTraceTest, EachFileLeftUnreadIsCountedWithItsReason)
{
    // A file walked with the size of two copies, then found otherwise when read
    // (a file changed since the walk is told above).
    const std::string content(100 * 1024, 'u');
    struct Case {
        const char* what;
        std::function<std::string(TempTree&)> make;
        int reason;
    };
    const std::vector<Case> cases = {
        {"gone", [](TempTree& tree) { return tree.PathOf("gone"); }, ENOENT},
        {"a folder", [](TempTree& tree) { return tree.MakeFolder("folder"); }, EISDIR},
        {"a link",
         [](TempTree& tree) {
             std::filesystem::create_symlink(tree.PathOf("a"), tree.PathOf("link"));
             return tree.PathOf("link");
         },
         ELOOP},
    };
    // The stream, a mapping, plain reads, a digest.
    for (const int method : {0, 2, 3, kMethodMd5}) {
        for (const auto& unread : cases) {
            SCOPED_TRACE(std::to_string(method) + " " + unread.what);
            TempTree tree;
            ClScanEngine engine;
            AddFile(engine, tree.Write("a", content));
            AddFile(engine, tree.Write("b", content));
            const std::string path = unread.make(tree);
            AddRecord(engine, path, content.size());
            engine.m_comparisonMethod = method;
            engine.FindDuplicates();

            EXPECT_EQ(ResultGroups(engine), (Groups{{tree.PathOf("a"), tree.PathOf("b")}}));
            const ClWalkTrace& trace = engine.GetWalkTrace();
            EXPECT_EQ(trace.UnreadFileCount(), 1);
            EXPECT_EQ(trace.SkippedPathCount(), 0);
            ASSERT_EQ(trace.FirstPaths().size(), 1u);
            EXPECT_EQ(trace.FirstPaths()[0].path, path);
            EXPECT_EQ(trace.FirstPaths()[0].error, unread.reason);
        }
    }
}

TEST(UnreadFileTraceTest, TheCountGoesOnBeyondTheNamesKept)
{
    TempTree tree;
    ClScanEngine engine;
    AddFile(engine, tree.Write("a", "same"));
    const int gone = static_cast<int>(ClWalkTrace::kKeptPaths) + 2;
    for (int i = 0; i < gone; ++i)
        AddRecord(engine, tree.PathOf("gone" + std::to_string(i)), 4);
    engine.FindDuplicates();
    EXPECT_EQ(engine.GetWalkTrace().UnreadFileCount(), gone);
    ASSERT_EQ(engine.GetWalkTrace().FirstPaths().size(), ClWalkTrace::kKeptPaths);
    EXPECT_EQ(engine.GetWalkTrace().FirstPaths().front().path, tree.PathOf("gone0"));
}
