#include "engine/ResultGroups.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The runs as text: "1,1|2" for two runs, "0*" marks a run that is no group.
std::string RunsOf(std::initializer_list<int> groups)
{
    std::vector<std::unique_ptr<ClFileInfo>> results;
    for (const int group : groups) {
        results.push_back(std::make_unique<ClFileInfo>());
        results.back()->m_group = group;
    }
    std::string text;
    ForEachResultGroup(results, [&](const ClResultGroup& run) {
        text += text.empty() ? "" : "|";
        for (std::size_t i = 0; i < run.records.size(); ++i)
            text += (i ? "," : "") + std::to_string(run.records[i]->m_group);
        text += run.grouped ? "" : "*";
    });
    return text;
}

} // namespace

TEST(ResultGroups, SplitsTheListAtEveryChangeOfGroupNumber)
{
    struct Case {
        std::initializer_list<int> groups;
        std::string runs;
    };
    const Case cases[] = {
        {{}, ""},
        {{1, 1, 2, 2, 2, 3}, "1,1|2,2,2|3"},
        // The same number again after another is a run of its own.
        {{1, 2, 1}, "1|2|1"},
        {{0, 0}, "0,0*"},
        {{0, 1, 1, 0}, "0*|1,1|0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunsOf(c.groups), c.runs);
}
