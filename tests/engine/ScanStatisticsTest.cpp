#include "engine/FileInfo.h"
#include "engine/ScanEngine.h"
#include "engine/ScanStatistics.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::vector<std::unique_ptr<ClFileInfo>> Records(std::initializer_list<std::pair<int, std::uint64_t>> groupsAndSizes)
{
    std::vector<std::unique_ptr<ClFileInfo>> records;
    for (const auto& [group, size] : groupsAndSizes) {
        auto record = std::make_unique<ClFileInfo>();
        record->m_group = group;
        record->m_size = size;
        records.push_back(std::move(record));
    }
    return records;
}

// The records as names of files on one device, by inode (0: not known).
std::vector<std::unique_ptr<ClFileInfo>> Named(std::vector<std::unique_ptr<ClFileInfo>> records,
                                               std::initializer_list<std::uint64_t> inodes)
{
    auto inode = inodes.begin();
    for (auto& record : records) {
        record->m_device = 1;
        record->m_inode = *inode++;
    }
    return records;
}

} // namespace

TEST(ScanStatistics, ComputeCountsGroupsOriginalsAndWaste)
{
    struct Case {
        std::vector<std::unique_ptr<ClFileInfo>> records;
        int results, groups, duplicates;
        std::uint64_t total, original, wasted;
    };
    Case cases[] = {
        {Records({}), 0, 0, 0, 0, 0, 0},
        {Records({{1, 10}, {1, 10}, {2, 30}, {2, 30}, {2, 30}}), 5, 2, 3, 110, 40, 70},
        // Before grouping every group number is 0: nothing is an original.
        {Records({{0, 5}, {0, 7}}), 2, 0, 2, 12, 0, 12},
        // A 0 after another group starts a new run and counts as an original.
        {Records({{1, 4}, {1, 4}, {0, 9}}), 3, 1, 2, 17, 13, 4},
        // Names of one file side by side in a group are one file.
        {Named(Records({{1, 10}, {1, 10}, {1, 10}, {2, 3}, {2, 3}}), {7, 7, 8, 9, 5}), 4, 2, 2, 26, 13, 13},
        // Before grouping every name counts; an unknown identity is never the same.
        {Named(Records({{0, 5}, {0, 5}}), {7, 7}), 2, 0, 2, 10, 0, 10},
        {Named(Records({{1, 4}, {1, 4}}), {0, 0}), 2, 1, 1, 8, 4, 4},
    };
    for (auto& c : cases) {
        ClScanStatistics statistics;
        statistics.m_filesWalked = 99;
        statistics.m_bytesWalked = 1234;
        const auto start = statistics.m_start.value;
        statistics.Compute(c.records);
        EXPECT_EQ(statistics.m_resultCount, c.results);
        EXPECT_EQ(statistics.m_groupCount, c.groups);
        EXPECT_EQ(statistics.m_duplicateCount, c.duplicates);
        EXPECT_EQ(statistics.m_totalBytes, c.total);
        EXPECT_EQ(statistics.m_originalBytes, c.original);
        EXPECT_EQ(statistics.m_wastedBytes, c.wasted);
        EXPECT_EQ(statistics.m_filesWalked, 99);
        EXPECT_EQ(statistics.m_bytesWalked, 1234u);
        EXPECT_EQ(statistics.m_start.value, start);
    }
}

TEST(ScanStatistics, NewEngineHoldsTheCurrentTimeAndZeroCounters)
{
    const auto before = std::chrono::system_clock::now();
    ClScanEngine engine;
    const auto after = std::chrono::system_clock::now();
    const auto& s = engine.m_statistics;
    EXPECT_GE(s.m_start.value, before);
    EXPECT_LE(s.m_start.value, after);
    EXPECT_EQ(s.m_start.value, s.m_end.value);
    EXPECT_EQ(s.m_filesWalked + s.m_resultCount + s.m_groupCount + s.m_duplicateCount, 0);
    EXPECT_EQ(s.m_bytesWalked + s.m_totalBytes + s.m_originalBytes + s.m_wastedBytes, 0u);
    EXPECT_EQ(engine.m_runState.load(), kScanIdle);
    EXPECT_TRUE(engine.m_results.empty());
}
