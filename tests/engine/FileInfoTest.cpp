/*
 * Tests how file records are built: from a directory entry during the walk, from a path looked up
 * on disk, and from a path alone. ExpectSameFile compares the fields the walk fills in.
 * ExpectAsNew checks that everything later passes fill in (checksums, group, flags) still equals a
 * default record. RecordOfFile must give the same record the walk makes, and null where the walk
 * would not take the path. RecordOfPath then gives a record that carries only the path.
 */
#include "engine/FileInfo.h"
#include "engine/ScanEngine.h"
#include "platform/DirectoryReader.h"
#include "support/FileRecord.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// What a record says of its file, field by field, for a readable failure.
void ExpectSameFile(const ClFileInfo& actual, const ClFileInfo& expected)
{
    EXPECT_EQ(actual.GetPath(), expected.GetPath());
    EXPECT_EQ(actual.GetName(), expected.GetName());
    EXPECT_EQ(actual.GetFolder(), expected.GetFolder());
    EXPECT_EQ(actual.m_size, expected.m_size);
    EXPECT_EQ(actual.m_created, expected.m_created);
    EXPECT_EQ(actual.m_lastWritten, expected.m_lastWritten);
    EXPECT_EQ(actual.m_statusChanged, expected.m_statusChanged);
    EXPECT_EQ(actual.m_device, expected.m_device);
    EXPECT_EQ(actual.m_inode, expected.m_inode);
}

// Everything the walk leaves to the later passes and the user.
void ExpectAsNew(const ClFileInfo& record)
{
    // Compared against a default-constructed record rather than fixed values, so the test follows
    // whatever the defaults are.
    const ClFileInfo fresh;
    EXPECT_EQ(record.GetChecksumText(), fresh.GetChecksumText());
    EXPECT_EQ(record.m_crc32, fresh.m_crc32);
    EXPECT_EQ(record.m_contentHash, fresh.m_contentHash);
    EXPECT_EQ(record.m_group, fresh.m_group);
    EXPECT_EQ(record.m_sizeTwin, fresh.m_sizeTwin);
    EXPECT_EQ(record.m_duplicate, fresh.m_duplicate);
    EXPECT_EQ(record.m_checked, fresh.m_checked);
    EXPECT_EQ(record.m_valid, fresh.m_valid);
    EXPECT_EQ(record.m_knownUnique, fresh.m_knownUnique);
}

TEST(FileInfo, WalkedRecordTakesWhatTheEntrySaysOfTheFile)
{
    DirectoryEntry entry;
    entry.name = "report 1.doc";
    entry.size = 11;
    entry.created = 22;
    entry.lastWritten = 33;
    entry.statusChanged = 44;
    entry.device = 55;
    entry.inode = 66;
    // The shared folder text ends with a separator and the name is appended directly; the spaces
    // in both are kept as they are.
    const auto folder = std::make_shared<const std::string>("/home/me/My Files/");

    const auto record = MakeWalkedFileRecord(folder, entry);

    ClFileInfo expected;
    expected.SetPath("/home/me/My Files/report 1.doc");
    expected.m_size = 11;
    expected.m_created = 22;
    expected.m_lastWritten = 33;
    expected.m_statusChanged = 44;
    expected.m_device = 55;
    expected.m_inode = 66;
    ExpectSameFile(*record, expected);
    ExpectAsNew(*record);
}

TEST(FileInfo, RecordOfAFileIsTheOneTheWalkMakes)
{
    TempTree tree;
    const std::string file = tree.Write("sub/data.bin", "12345");
    ClScanEngine engine;
    // With include "*", the walk finds the single file under sub, and its record is the reference
    // for RecordOfFile.
    engine.m_includePattern = "*";
    engine.ScanFolder(tree.Folder());
    ASSERT_EQ(engine.m_results.size(), 1u);

    const auto record = RecordOfFile(file);

    ASSERT_NE(record, nullptr);
    ExpectSameFile(*record, *engine.m_results.front());
    ExpectAsNew(*record);
}

TEST(FileInfo, RecordOfAPathTheWalkWouldNotTakeHasThePathAlone)
{
    TempTree tree;
    const std::string file = tree.Write("file", "x");
    const std::string link = tree.PathOf("link");
    std::filesystem::create_symlink(file, link);
    ClFileInfo pathOnly;
    // A missing path, a symbolic link and a device are not regular files the walk takes. For each,
    // RecordOfFile gives null, while RecordOfPath gives a record with only the path, and size,
    // times, device and inode at their defaults.
    for (const std::string& path : {tree.PathOf("missing"), link, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(RecordOfFile(path), nullptr);
        const auto record = RecordOfPath(path);
        // One record is reused, and only its path is reset on each turn, so it stays a path-only
        // reference.
        pathOnly.SetPath(path);
        ExpectSameFile(*record, pathOnly);
        ExpectAsNew(*record);
    }
}

TEST(FileInfo, RecordOfAFolderKeepsItsPathAsWritten)
{
    TempTree tree;
    const std::string folder = tree.MakeFolder("folder");
    const auto record = RecordOfFile(folder);
    ASSERT_NE(record, nullptr);
    // The path MakeFolder returned is kept exactly, trailing separator included, and a nonzero
    // inode shows the folder itself was looked at.
    EXPECT_EQ(record->GetPath(), folder);
    EXPECT_NE(record->m_inode, 0u);
}

} // namespace
