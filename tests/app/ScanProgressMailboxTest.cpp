#include "app/ScanProgressMailbox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

// The worker leaves its progress while the window takes it on another thread;
// the ThreadSanitizer build runs this test too.
TEST(ScanProgressMailbox, AWorkerAndAReaderShareItAtOnce)
{
    ClScanProgressMailbox mailbox;
    constexpr int kLines = 20000;
    std::thread worker([&] {
        for (int i = 1; i <= kLines; ++i) {
            ClScanStatistics statistics;
            statistics.m_filesWalked = i;
            mailbox.PutStatus(("line " + std::to_string(i)).c_str());
            mailbox.PutStatistics(statistics);
        }
    });

    // The reader sees the lines in order, only ever the latest of each kind,
    // and status and statistics from one moment of the worker or later.
    int lastSeen = 0;
    while (lastSeen < kLines) {
        const auto contents = mailbox.Take();
        if (contents.statistics) {
            const int walked = contents.statistics->m_filesWalked;
            EXPECT_GE(walked, lastSeen);
            lastSeen = walked;
        }
        if (contents.status) {
            const int line = std::stoi(contents.status->substr(5));
            EXPECT_GE(line, lastSeen);
        }
    }
    worker.join();
    const auto rest = mailbox.Take();
    EXPECT_EQ(rest.status.value_or("line " + std::to_string(kLines)), "line " + std::to_string(kLines));
}

TEST(ScanProgressMailbox, OnlyAPutIntoAnEmptyMailboxAsksForTheReader)
{
    ClScanProgressMailbox mailbox;
    EXPECT_TRUE(mailbox.PutStatus("first"));
    EXPECT_FALSE(mailbox.PutStatus("second"));
    EXPECT_FALSE(mailbox.PutStatistics(ClScanStatistics()));
    const auto contents = mailbox.Take();
    EXPECT_EQ(contents.status, "second");
    EXPECT_TRUE(contents.statistics);
    EXPECT_TRUE(mailbox.PutStatistics(ClScanStatistics()));
}
