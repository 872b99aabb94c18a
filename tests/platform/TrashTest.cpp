#include "platform/Trash.h"

#include "support/FileText.h"
#include "support/OtherFileSystem.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::size_t CountEntries(const fs::path& folder)
{
    std::error_code ignored;
    std::size_t count = 0;
    for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator(); it.increment(ignored))
        ++count;
    return count;
}

std::string InfoPathLine(const fs::path& infoFile)
{
    std::istringstream lines(ReadFileText(infoFile));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Path=", 0) == 0)
            return line.substr(5);
    return {};
}

class TrashTest : public ::testing::Test {
protected:
    TempTree m_tree;
    // Missing at first: the trash must make its own folders.
    ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_tree.PathOf("home/data")};
    fs::path m_trash = m_tree.Root() / "home/data/Trash";
};

TEST_F(TrashTest, MovesFileIntoHomeTrashWithItsRecord)
{
    const std::string path = m_tree.Write("docs/report.txt", "contents");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(HomeTrashFolder(), m_trash.string());
    EXPECT_EQ(ReadFileText(m_trash / "files/report.txt"), "contents");
    const std::string info = ReadFileText(m_trash / "info/report.txt.trashinfo");
    const std::regex layout("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, layout)) << info;
    EXPECT_EQ(match[1].str(), path);
}

TEST_F(TrashTest, CreatesMissingTrashFoldersPrivate)
{
    ASSERT_EQ(MoveToTrash(m_tree.Write("a.txt", "a")), 0);

    for (const char* folder : {"", "files", "info"}) {
        const auto perms = fs::status(m_trash / folder).permissions();
        EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all) << folder;
    }
}

TEST_F(TrashTest, RecordsPathPercentEncoded)
{
    const std::string path = m_tree.Write("odd dir/a b%\xC3\xBC#.txt", "x");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_EQ(InfoPathLine(m_trash / "info/a b%\xC3\xBC#.txt.trashinfo"),
              m_tree.Root().string() + "/odd%20dir/a%20b%25%C3%BC%23.txt");
}

TEST_F(TrashTest, SameNameTwiceKeepsBothUnderDistinctNames)
{
    const std::string first = m_tree.Write("one/same.txt", "first");
    const std::string second = m_tree.Write("two/same.txt", "second");

    ASSERT_EQ(MoveToTrash(first), 0);
    ASSERT_EQ(MoveToTrash(second), 0);

    EXPECT_EQ(ReadFileText(m_trash / "files/same.txt"), "first");
    EXPECT_EQ(ReadFileText(m_trash / "files/same.txt.2"), "second");
    EXPECT_EQ(InfoPathLine(m_trash / "info/same.txt.trashinfo"), first);
    EXPECT_EQ(InfoPathLine(m_trash / "info/same.txt.2.trashinfo"), second);
}

TEST_F(TrashTest, StrayFileInTrashWithoutRecordIsNotReplaced)
{
    fs::create_directories(m_trash / "files");
    fs::create_directories(m_trash / "info");
    std::ofstream(m_trash / "files/stray.txt") << "older";
    const std::string path = m_tree.Write("stray.txt", "newer");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_EQ(ReadFileText(m_trash / "files/stray.txt"), "older");
    EXPECT_EQ(ReadFileText(m_trash / "files/stray.txt.2"), "newer");
    EXPECT_FALSE(fs::exists(m_trash / "info/stray.txt.trashinfo"));
    EXPECT_TRUE(fs::exists(m_trash / "info/stray.txt.2.trashinfo"));
}

TEST_F(TrashTest, LongestNameStillGetsItsRecord)
{
    const std::string name(255, 'n');
    const std::string path = m_tree.Write(name, "long");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(CountEntries(m_trash / "info"), 1u);
    const fs::path info = fs::directory_iterator(m_trash / "info")->path();
    EXPECT_EQ(InfoPathLine(info), path);
    EXPECT_EQ(ReadFileText(m_trash / "files" / info.stem()), "long");
}

TEST_F(TrashTest, HomeTrashKeptElsewhereThroughALinkIsUsed)
{
    const std::string elsewhere = m_tree.MakeFolder("elsewhere/Trash");
    fs::create_directories(m_trash.parent_path());
    fs::create_directory_symlink(elsewhere, m_trash);
    const std::string path = m_tree.Write("linked.txt", "to the linked trash");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_symlink(m_trash));
    EXPECT_EQ(ReadFileText(fs::path(elsewhere) / "files" / "linked.txt"), "to the linked trash");
    EXPECT_EQ(InfoPathLine(fs::path(elsewhere) / "info" / "linked.txt.trashinfo"), path);
}

TEST_F(TrashTest, MissingFileOrFolderIsRefusedAndLeavesNoRecord)
{
    const std::string folder = m_tree.MakeFolder("folder");

    EXPECT_EQ(MoveToTrash(m_tree.PathOf("never-there.txt")), ENOENT);
    EXPECT_EQ(MoveToTrash(folder), EISDIR);

    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(CountEntries(m_trash / "info"), 0u);
}

TEST_F(TrashTest, TrashThatCannotBeMadeLeavesFileInPlace)
{
    // The data folder would have to live below a plain file.
    m_tree.Write("plain", "not a folder");
    ScopedEnvironment blocked("XDG_DATA_HOME", m_tree.PathOf("plain/data"));
    const std::string path = m_tree.Write("keep.txt", "still here");

    EXPECT_NE(MoveToTrash(path), 0);

    EXPECT_EQ(ReadFileText(path), "still here");
}

TEST_F(TrashTest, FileOnAnotherFileSystemGoesToThatVolumesTrash)
{
    OtherFileSystem other(m_tree.Root());
    if (!other.Available())
        GTEST_SKIP() << "no second file system here";
    const fs::path volumeTrash = fs::path("/dev/shm") / (".Trash-" + std::to_string(::getuid()));
    const bool trashExisted = fs::exists(volumeTrash);
    const std::string name = other.Root().filename().string() + ".txt";
    const fs::path file = other.Root() / name;
    std::ofstream(file) << "volume";

    ASSERT_EQ(MoveToTrash(file.string()), 0);

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFileText(volumeTrash / "files" / name), "volume");
    EXPECT_EQ(InfoPathLine(volumeTrash / "info" / (name + ".trashinfo")), other.Root().filename().string() + "/" + name);
    EXPECT_EQ(CountEntries(m_trash / "files"), 0u);

    std::error_code ignored;
    fs::remove(volumeTrash / "files" / name, ignored);
    fs::remove(volumeTrash / "info" / (name + ".trashinfo"), ignored);
    if (!trashExisted)
        fs::remove_all(volumeTrash, ignored);
}

} // namespace
