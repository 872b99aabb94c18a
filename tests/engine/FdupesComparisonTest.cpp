// A whole scan must find exactly the groups that fdupes, an established duplicate
// finder, finds on the same tree: links, empty files and nested copies included.

#include "engine/ScanEngine.h"
#include "support/RecordingTarget.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Groups = std::set<std::set<std::string>>;

bool IsOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::string ReadCommandOutput(const std::string& command)
{
    struct Closer {
        void operator()(std::FILE* pipe) const { ::pclose(pipe); }
    };
    const std::unique_ptr<std::FILE, Closer> pipe(::popen(command.c_str(), "r"));
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, n);
    return output;
}

// fdupes prints each group's paths one a line, with a blank line after each group.
Groups ParseGroups(const std::string& text)
{
    Groups groups;
    std::set<std::string> group;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            group.insert(line);
        } else if (!group.empty()) {
            groups.insert(group);
            group.clear();
        }
    }
    if (!group.empty())
        groups.insert(group);
    return groups;
}

Groups EngineGroups(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    Groups groups;
    std::set<std::string> group;
    std::int32_t groupNumber = 0;
    for (const auto& record : results) {
        if (record->m_group != groupNumber && !group.empty()) {
            groups.insert(group);
            group.clear();
        }
        groupNumber = record->m_group;
        group.insert(record->GetPath());
    }
    if (!group.empty())
        groups.insert(group);
    return groups;
}

// Without the groups whose names all belong to one file: a file's hard links
// alone are no duplicates (fdupes -H lists them as such).
Groups WithoutGroupsOfOneFile(const Groups& groups)
{
    Groups kept;
    for (const auto& group : groups) {
        std::set<std::pair<dev_t, ino_t>> files;
        for (const auto& path : group) {
            struct stat status {};
            if (::lstat(path.c_str(), &status) == 0)
                files.emplace(status.st_dev, status.st_ino);
        }
        if (files.size() > 1)
            kept.insert(group);
    }
    return kept;
}

void BuildTree(TempTree& tree)
{
    namespace fs = std::filesystem;
    // Three copies at different depths, one of them also reached by a hard link.
    tree.Write("a.txt", "hello\n");
    tree.Write("sub/a copy.txt", "hello\n");
    tree.Write("sub/deeper/deepest/a.txt", "hello\n");
    fs::create_hard_link(tree.PathOf("a.txt"), tree.PathOf("sub/deeper/hard link to a"));
    // Equal sizes: a pair, a file of its own, and two that differ only in the middle.
    tree.WriteSized("b.bin", 5000, 1);
    tree.WriteSized("sub/deeper/b.bin", 5000, 1);
    tree.WriteSized("c.bin", 5000, 2);
    std::string middle(70000, 'm');
    tree.Write("mid1", middle);
    middle[35000] = 'x';
    tree.Write("sub/mid2", middle);
    // A file whose only twin is its own hard link.
    tree.Write("u.txt", "unique\n");
    fs::create_hard_link(tree.PathOf("u.txt"), tree.PathOf("sub/u link"));
    // Empty files are duplicates of each other.
    tree.Write("empty1", "");
    tree.Write("sub/deeper/empty2", "");
    // Links are never followed: neither finder may list them.
    fs::create_symlink(tree.PathOf("a.txt"), tree.PathOf("link to a"));
    fs::create_symlink(tree.PathOf("sub"), tree.PathOf("link to sub"));
    tree.Write("lonely", "no twin");
}

Groups ScanGroups(const TempTree& tree, int method)
{
    TempTree reports;
    RecordingTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    engine.m_includeFolders = {tree.Folder()};
    engine.m_comparisonMethod = method;
    engine.SetReportDir(reports.Folder());
    if (!engine.StartWorker() || !target.WaitFor(WM_SCAN_STATE, 2))
        return {};
    engine.WaitForWorker();
    return EngineGroups(engine.m_results);
}

} // namespace

TEST(FdupesComparison, EveryMethodFindsTheGroupsFdupesFinds)
{
    if (!IsOnPath("fdupes"))
        GTEST_SKIP() << "fdupes is not installed";
    TempTree tree;
    BuildTree(tree);

    const Groups all = ParseGroups(ReadCommandOutput("fdupes -r -H -q '" + tree.Root().string() + "'"));
    // The a-copies with every name of them, the b-pair, the hard-linked pair
    // and the empty files; the pair of names of one file is no group of ours.
    ASSERT_EQ(all.size(), 4u);
    const Groups expected = WithoutGroupsOfOneFile(all);
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_EQ(std::count_if(expected.begin(), expected.end(), [](const auto& group) { return group.size() == 4; }), 1);

    for (int method = 0; method <= 9; ++method)
        EXPECT_EQ(ScanGroups(tree, method), expected) << "method " << method;
}
