/*
 * Tests moving files into the trash: files/ receives the entry and info/ receives a ".trashinfo"
 * record with Path= and DeletionDate= lines. The fixture points XDG_DATA_HOME at a fresh temporary
 * tree, so the home trash is <root>/home/data/Trash. The cases cover name clashes settled by a
 * random suffix, names cut to fit 255 bytes at UTF-8 character boundaries, a trash reached through
 * a link, refused and unmakeable targets, and files on another file system or a bind mount. Those
 * last files go to .Trash-<uid> at the top of their mount, with a Path relative to that top.
 */
#include "platform/Trash.h"

#include "platform/FolderEntry.h"

#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/OtherFileSystem.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Errors are ignored, and a failed open leaves the end iterator, so a missing folder counts 0. The
// tests rely on this where info/ may never have been made.
std::size_t CountEntries(const fs::path& folder)
{
    std::error_code ignored;
    std::size_t count = 0;
    for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator(); it.increment(ignored))
        ++count;
    return count;
}

// The names in the folder, except `except`, sorted.
std::vector<std::string> NamesOtherThan(const fs::path& folder, const std::string& except)
{
    // No filename is empty, so passing "" as except keeps every name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != except)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns what follows "Path=" on the first such line, still percent-encoded, or "" when there is
// no such line.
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
    // The record must be exactly these three lines: the date has no time zone and no fractional
    // seconds.
    const std::regex layout("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, layout)) << info;
    EXPECT_EQ(match[1].str(), path);
}

TEST_F(TrashTest, CreatesMissingTrashFoldersPrivate)
{
    ASSERT_EQ(MoveToTrash(m_tree.Write("a.txt", "a")), 0);

    // "" checks the trash folder itself; each of the three must be mode 0700.
    for (const char* folder : {"", "files", "info"}) {
        const auto perms = fs::status(m_trash / folder).permissions();
        EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all) << folder;
    }
}

TEST_F(TrashTest, RecordsPathPercentEncoded)
{
    const std::string path = m_tree.Write("odd dir/a b%\xC3\xBC#.txt", "x");

    ASSERT_EQ(MoveToTrash(path), 0);

    // Space becomes %20, '%' becomes %25, each byte of the UTF-8 'ü' becomes %C3 and %BC, and '#'
    // becomes %23. '/' stays as it is.
    EXPECT_EQ(InfoPathLine(m_trash / "info/a b%\xC3\xBC#.txt.trashinfo"),
              m_tree.Root().string() + "/odd%20dir/a%20b%25%C3%BC%23.txt");
}

TEST_F(TrashTest, SameNameAgainGetsItsOwnNameWithARandomSuffix)
{
    const std::string first = m_tree.Write("one/same.txt", "first");
    const std::string second = m_tree.Write("two/same.txt", "second");

    ASSERT_EQ(MoveToTrash(first), 0);
    ASSERT_EQ(MoveToTrash(second), 0);

    // The first file keeps the plain name and the second is the one renamed.
    EXPECT_EQ(ReadFileText(m_trash / "files/same.txt"), "first");
    EXPECT_EQ(InfoPathLine(m_trash / "info/same.txt.trashinfo"), first);
    const std::vector<std::string> others = NamesOtherThan(m_trash / "files", "same.txt");
    ASSERT_EQ(others.size(), 1u);
    // The suffix is a dot and 8 characters from the 32 symbols 0-9 and a-v.
    EXPECT_TRUE(std::regex_match(others[0], std::regex("same\\.txt\\.[0-9a-v]{8}"))) << others[0];
    EXPECT_EQ(ReadFileText(m_trash / "files" / others[0]), "second");
    EXPECT_EQ(InfoPathLine(m_trash / "info" / (others[0] + ".trashinfo")), second);
}

TEST_F(TrashTest, TenThousandRecordsOfOneNameStillLeaveRoom)
{
    // Earlier clean-ups left a record for "Thumbs.db" and for each of its
    // numbered names; the trash takes one more, and more after it.
    fs::create_directories(m_trash / "files");
    fs::create_directories(m_trash / "info");
    // Only their names matter here: empty records are quicker to make and remove.
    std::ofstream(m_trash / "info/Thumbs.db.trashinfo");
    // Names .2 through .10000 are taken, so a scheme that numbered clashing names would have to
    // count past 10000. The test only checks that each Put succeeds.
    for (int i = 2; i <= 10000; ++i)
        std::ofstream(m_trash / "info" / ("Thumbs.db." + std::to_string(i) + ".trashinfo"));
    constexpr int kMore = 50;
    {
        // One ClTrash serves all 50 Puts. Its scope ends before the counts, so it is destroyed by
        // then.
        ClTrash trash;
        for (int i = 0; i < kMore; ++i) {
            const std::string path = m_tree.Write("dir" + std::to_string(i) + "/Thumbs.db", std::to_string(i));
            ASSERT_EQ(trash.Put(ClFolderEntry(path), path), 0) << i;
        }
    }

    // 1 + 9999 pre-made records plus one for each of the 50 files.
    EXPECT_EQ(CountEntries(m_trash / "info"), 10000u + kMore);
    // The pre-made records have no files, so only the 50 moved files are there.
    EXPECT_EQ(CountEntries(m_trash / "files"), static_cast<std::size_t>(kMore));
    // Each file has its own record: "dir7/Thumbs.db" held "7".
    std::set<std::string> recorded;
    for (const std::string& name : NamesOtherThan(m_trash / "files", "")) {
        const fs::path path = InfoPathLine(m_trash / "info" / (name + ".trashinfo"));
        recorded.insert(path.string());
        // "dir7" minus its first three bytes is "7", so each file must hold the number of the
        // folder its record names.
        EXPECT_EQ(ReadFileText(m_trash / "files" / name), path.parent_path().filename().string().substr(3)) << name;
    }
    // 50 different Paths show that no record overwrote another.
    EXPECT_EQ(recorded.size(), static_cast<std::size_t>(kMore));
}

TEST_F(TrashTest, StrayFileInTrashWithoutRecordIsNotReplaced)
{
    fs::create_directories(m_trash / "files");
    fs::create_directories(m_trash / "info");
    std::ofstream(m_trash / "files/stray.txt") << "older";
    const std::string path = m_tree.Write("stray.txt", "newer");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_EQ(ReadFileText(m_trash / "files/stray.txt"), "older");
    // The plain name stays with the stray file, so no record is written under it.
    EXPECT_FALSE(fs::exists(m_trash / "info/stray.txt.trashinfo"));
    const std::vector<std::string> others = NamesOtherThan(m_trash / "files", "stray.txt");
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(ReadFileText(m_trash / "files" / others[0]), "newer");
    EXPECT_TRUE(fs::exists(m_trash / "info" / (others[0] + ".trashinfo")));
}

TEST_F(TrashTest, LongestNameStillGetsItsRecord)
{
    // 255 bytes is the usual Linux file-name limit, so the name plus ".trashinfo" cannot fit. The
    // test finds whatever name the single record ended up with.
    const std::string name(255, 'n');
    const std::string path = m_tree.Write(name, "long");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(CountEntries(m_trash / "info"), 1u);
    const fs::path info = fs::directory_iterator(m_trash / "info")->path();
    EXPECT_EQ(InfoPathLine(info), path);
    // stem() drops ".trashinfo", which leaves the stored file's name.
    EXPECT_EQ(ReadFileText(m_trash / "files" / info.stem()), "long");
}

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A name of 255 bytes, cut to make room for ".trashinfo" (245 bytes left) and,
// the second time, also for the random suffix (236 bytes left).
struct ClLongNameCase {
    const char* label;
    std::string name;
    // Bytes kept the first time, at most 245.
    std::size_t firstCut;
    // Bytes kept before the dot and the 8-character suffix, at most 236, since 236 + 9 + 10 = 255.
    std::size_t secondCut;
};

TEST_F(TrashTest, LongNameIsCutBetweenCharactersNeverPastTheLimit)
{
    const std::string e = "\xC3\xA9";              // two bytes
    const std::string euro = "\xE2\x82\xAC";       // three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
    // For example, "a" followed by 127 é puts the é characters at odd offsets. 245 = 1 + 2 * 122
    // is a boundary and is kept, but 236 falls inside a character, so the cut goes back to 235.
    // The lone 0x80 and 0xFF bytes count as one-byte characters, so they are cut exactly at the
    // limit.
    const ClLongNameCase cases[] = {
        {"two-byte, cut inside", Repeated(e, 127) + "a", 244, 236},
        {"two-byte, cut between", "a" + Repeated(e, 127), 245, 235},
        {"three-byte", Repeated(euro, 85), 243, 234},
        {"four-byte, cut inside", Repeated(emoji, 63) + "abc", 244, 236},
        {"four-byte, shifted", "x" + Repeated(emoji, 63) + "ab", 245, 233},
        {"stray continuation bytes", std::string(255, '\x80'), 245, 236},
        {"bytes that are never UTF-8", std::string(255, '\xFF'), 245, 236},
    };
    int folder = 0;
    for (const ClLongNameCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(c.name.size(), 255u);
        const std::string first = m_tree.Write("first" + std::to_string(folder) + "/" + c.name, "first");
        const std::string second = m_tree.Write("second" + std::to_string(folder) + "/" + c.name, "second");
        // The folder part of the path, with its trailing separator.
        const std::string firstFolder = first.substr(0, first.size() - c.name.size());
        const std::string secondFolder = second.substr(0, second.size() - c.name.size());
        ++folder;

        ASSERT_EQ(MoveToTrash(first), 0);
        ASSERT_EQ(MoveToTrash(second), 0);

        const std::string firstName = c.name.substr(0, c.firstCut);
        EXPECT_EQ(ReadFileText(m_trash / "files" / firstName), "first");
        // The record names the file's own place (its name percent-encoded).
        EXPECT_EQ(InfoPathLine(m_trash / "info" / (firstName + ".trashinfo")).rfind(firstFolder, 0), 0u);
        const std::string secondPrefix = c.name.substr(0, c.secondCut) + ".";
        std::vector<std::string> seconds = NamesOtherThan(m_trash / "files", firstName);
        // All cases share the fixture's trash, so only names with this case's prefix are kept.
        std::erase_if(seconds, [&](const std::string& n) { return n.rfind(secondPrefix, 0) != 0; });
        ASSERT_EQ(seconds.size(), 1u);
        // 9 is the dot plus the 8 suffix characters.
        EXPECT_EQ(seconds[0].size(), c.secondCut + 9);
        EXPECT_EQ(ReadFileText(m_trash / "files" / seconds[0]), "second");
        EXPECT_EQ(InfoPathLine(m_trash / "info" / (seconds[0] + ".trashinfo")).rfind(secondFolder, 0), 0u);
    }
}

TEST_F(TrashTest, HomeTrashKeptElsewhereThroughALinkIsUsed)
{
    const std::string elsewhere = m_tree.MakeFolder("elsewhere/Trash");
    fs::create_directories(m_trash.parent_path());
    // The trash path itself is a link to a folder elsewhere.
    fs::create_directory_symlink(elsewhere, m_trash);
    const std::string path = m_tree.Write("linked.txt", "to the linked trash");

    ASSERT_EQ(MoveToTrash(path), 0);

    EXPECT_FALSE(fs::exists(path));
    // The link must be used as it is, not replaced by a real folder.
    EXPECT_TRUE(fs::is_symlink(m_trash));
    EXPECT_EQ(ReadFileText(fs::path(elsewhere) / "files" / "linked.txt"), "to the linked trash");
    EXPECT_EQ(InfoPathLine(fs::path(elsewhere) / "info" / "linked.txt.trashinfo"), path);
}

TEST_F(TrashTest, MissingFileOrFolderIsRefusedAndLeavesNoRecord)
{
    const std::string folder = m_tree.MakeFolder("folder");

    EXPECT_EQ(MoveToTrash(m_tree.PathOf("never-there.txt")), ENOENT);
    // A folder is refused with EISDIR and left in place.
    EXPECT_EQ(MoveToTrash(folder), EISDIR);

    EXPECT_TRUE(fs::is_directory(folder));
    // This is 0 whether info/ was never made or is empty.
    EXPECT_EQ(CountEntries(m_trash / "info"), 0u);
}

TEST_F(TrashTest, TrashThatCannotBeMadeLeavesFileInPlace)
{
    // The data folder would have to live below a plain file.
    m_tree.Write("plain", "not a folder");
    ScopedEnvironment blocked("XDG_DATA_HOME", m_tree.PathOf("plain/data"));
    const std::string path = m_tree.Write("keep.txt", "still here");

    // Only a failure is required, not a particular error.
    EXPECT_NE(MoveToTrash(path), 0);

    EXPECT_EQ(ReadFileText(path), "still here");
}

TEST_F(TrashTest, FileOnAnotherFileSystemGoesToThatVolumesTrash)
{
    OtherFileSystem other(m_tree.Root());
    if (!other.Available())
        GTEST_SKIP() << "no second file system here";
    // The expected trash sits under /dev/shm, so the other file system here is the one mounted
    // there. The record's Path is relative to that top: the root folder's name, then the file's
    // name.
    const fs::path volumeTrash = fs::path("/dev/shm") / (".Trash-" + std::to_string(::getuid()));
    // Remembered so that cleanup removes the trash folder only if this test made it.
    const bool trashExisted = fs::exists(volumeTrash);
    const std::string name = other.Root().filename().string() + ".txt";
    const fs::path file = other.Root() / name;
    std::ofstream(file) << "volume";

    ASSERT_EQ(MoveToTrash(file.string()), 0);

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFileText(volumeTrash / "files" / name), "volume");
    EXPECT_EQ(InfoPathLine(volumeTrash / "info" / (name + ".trashinfo")),
              other.Root().filename().string() + "/" + name);
    // The home trash gets nothing.
    EXPECT_EQ(CountEntries(m_trash / "files"), 0u);

    std::error_code ignored;
    fs::remove(volumeTrash / "files" / name, ignored);
    fs::remove(volumeTrash / "info" / (name + ".trashinfo"), ignored);
    if (!trashExisted)
        fs::remove_all(volumeTrash, ignored);
}

TEST_F(TrashTest, FileOnABindMountGoesToTheTrashAtTheTopOfThatMount)
{
    // The bind mount shows the home trash's own file system, yet a rename out
    // of it fails with EXDEV: the trash at the top of the mount takes the file,
    // and when that trash cannot be made the file stays where it is.
    const std::string uid = std::to_string(::getuid());
    // The same move is made twice: once with the mount's trash makeable, once with a plain file in
    // its place.
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "mount trash blocked" : "mount trash made");
        TempTree tree;
        const std::string volume = tree.MakeFolder("volume");
        const std::string view = tree.MakeFolder("view");
        tree.Write("volume/photo.jpg", "photo");
        if (blocked)
            tree.Write("volume/.Trash-" + uid, "a file where the trash would be");

        // The bind mount is made only for the child that does the move. If it cannot be set up,
        // RunInChild gives kNoChild and the test is skipped.
        const auto bindMount = [&] {
            return UseOwnMountTable() && ::mount(volume.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) == 0;
        };
        // Paths are joined by plain concatenation here, so they rely on the folder paths ending in
        // a separator.
        const int result = RunInChild(bindMount, [&] { return MoveToTrash(view + "photo.jpg"); });
        if (result == kNoChild)
            GTEST_SKIP() << "cannot bind-mount here";

        // The view shows volume, so the top of the mount's trash lies in volume itself.
        const fs::path mountTrash = volume + ".Trash-" + uid;
        if (blocked) {
            EXPECT_NE(result, 0);
            EXPECT_EQ(ReadFileText(volume + "photo.jpg"), "photo");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(fs::exists(volume + "photo.jpg"));
            EXPECT_EQ(ReadFileText(mountTrash / "files/photo.jpg"), "photo");
            // The Path is relative to the mount's top.
            EXPECT_EQ(InfoPathLine(mountTrash / "info/photo.jpg.trashinfo"), "photo.jpg");
        }
        // The home trash gets nothing in either pass.
        EXPECT_EQ(CountEntries(m_trash / "files"), 0u);
    }
}

} // namespace
