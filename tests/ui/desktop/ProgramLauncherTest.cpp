#include "ui/desktop/ProgramLauncher.h"

#include "support/ChildProcess.h"
#include "support/HiddenSystemCall.h"
#include "support/TempTree.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Starts programs that end in different ways, all at once, and lets them end
// one by one, the last started first. The number of programs told wrongly
// (never, more than once, with another's exit code, or before their end), each
// named on the error stream.
int CountWrongEnds(const TempTree& tree)
{
    struct {
        const char* end;
        int exitCode;
    } const cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"exit 4", 4},
        {"kill -KILL $$", 128 + SIGKILL},
    };
    const auto gate = [&tree](std::size_t i) { return tree.PathOf("gate" + std::to_string(i)); };
    ClProgramLauncher launcher;
    std::vector<std::vector<int>> told(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string script = std::string("while [ ! -e \"$0\" ]; do sleep 0.02; done; ") + cases[i].end;
        const auto tell = [&told, i](int exitCode) { told[i].push_back(exitCode); };
        if (launcher.Start({"sh", "-c", script, gate(i)}, tell) != 0)
            return static_cast<int>(std::size(cases));
    }
    int wrong = 0;
    for (std::size_t i = std::size(cases); i-- > 0;) {
        std::ofstream{gate(i)};
        const bool ended = QTest::qWaitFor([&] { return !told[i].empty(); }, 20000);
        if (!ended || told[i] != std::vector<int>{cases[i].exitCode} || launcher.Running() != static_cast<int>(i)) {
            std::fprintf(stderr, "\"%s\": told %zu times, first %d; %d still running\n", cases[i].end, told[i].size(),
                         told[i].empty() ? -1 : told[i].front(), launcher.Running());
            ++wrong;
        }
    }
    return wrong;
}

TEST(ProgramLauncher, EachEndIsToldOnceWithItsExitCode)
{
    TempTree tree;
    EXPECT_EQ(CountWrongEnds(tree), 0);
}

TEST(ProgramLauncher, EndsAreToldAlsoWhereTheSystemGivesNoExitDescriptor)
{
    TempTree tree;
    const int wrong = RunInChild(HidePidfdOpen, [&tree] { return CountWrongEnds(tree); });
    if (wrong == kNoChild)
        GTEST_SKIP() << "cannot hide pidfd_open here";
    EXPECT_EQ(wrong, 0);
}

} // namespace
