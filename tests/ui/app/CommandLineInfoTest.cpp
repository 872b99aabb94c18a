// The command line: switches in any spelling, folders (also relative, not
// UTF-8, or spelt with runs of "/") to scan, a configuration file to open, and
// empty arguments that name nothing.

#include "support/TempTree.h"
#include "ui/app/CommandLineInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// One row of the table: the arguments handed to the parser, the expected auto-scan flag, the
// scan-folder flag and folder, and whether a file is to be opened and which one.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the test tree's root
    bool autoScan;
    bool scanFolder;
    std::string scanFolder_; // "@" as above
    bool openFile;
    std::string fileName; // "@" as above
    // Test listings and failure messages show the case's name, not its bytes.
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

// Only the first '@' is replaced, so an argument or an expectation may name the root once. With
// root /tmp/kelvaron-test-Ab12Cd, "@/photos/" becomes /tmp/kelvaron-test-Ab12Cd/photos/.
std::string Expand(const std::string& text, const std::string& root)
{
    std::string expanded = text;
    if (const auto at = expanded.find('@'); at != std::string::npos)
        expanded.replace(at, 1, root);
    return expanded;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
protected:
    // Every case gets its own tree with three folders and an empty setup.kvr. Folder arguments
    // then name real folders, and setup.kvr names a file rather than a folder.
    CommandLineTest()
    {
        tree.MakeFolder("photos");
        tree.MakeFolder("music");
        tree.MakeFolder("caf\xe9"); // Latin-1, not UTF-8
        tree.Write("setup.kvr", "");
    }
    TempTree tree;
};

TEST_P(CommandLineTest, ParsesTheArguments)
{
    const CommandLineCase& c = GetParam();
    const std::string root = tree.Root().string();
    // Arguments are expanded before the parse and expectations after it, both against the same
    // root, so each case compares real paths.
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(Expand(argument, root));

    ClCommandLineInfo info;
    info.ParseCommandLine(arguments);

    EXPECT_EQ(info.m_bAutoScan, c.autoScan);
    EXPECT_EQ(info.m_bScanFolder, c.scanFolder);
    EXPECT_EQ(info.m_strScanFolder, Expand(c.scanFolder_, root));
    // Only whether the shell command is FileOpen is checked, not which other command it might be.
    EXPECT_EQ(info.m_nShellCommand == ClCommandLineInfo::ShellCommand::FileOpen, c.openFile);
    EXPECT_EQ(info.m_strFileName, Expand(c.fileName, root));
}

// Cases take their name field as the test name, so a failure reads as
// Table/CommandLineTest.ParsesTheArguments/SlashIsAPath. A leading "/" makes an argument a path,
// not a switch. A path that names no folder becomes the file to open, whether or not it exists. Of
// several folders, the last one is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(CommandLineCase{"Nothing", {}, false, false, "", false, ""},
                      CommandLineCase{"SingleDash", {"-autoscan"}, true, false, "", false, ""},
                      CommandLineCase{"DoubleDashMixedCase", {"--AutoScan"}, true, false, "", false, ""},
                      CommandLineCase{"Upper", {"-AUTOSCAN"}, true, false, "", false, ""},
                      CommandLineCase{"OtherSwitchIgnored", {"-verbose"}, false, false, "", false, ""},
                      CommandLineCase{"SlashIsAPath", {"/autoscan"}, false, false, "", true, "/autoscan"},
                      CommandLineCase{"Folder", {"@/photos"}, false, true, "@/photos/", false, ""},
                      CommandLineCase{"FolderWithSlash", {"@/photos/"}, false, true, "@/photos/", false, ""},
                      CommandLineCase{"FolderNotUtf8", {"@/caf\xe9"}, false, true, "@/caf\xe9/", false, ""},
                      CommandLineCase{"DotPartsDropped", {"@/./photos"}, false, true, "@/photos/", false, ""},
                      CommandLineCase{"SwitchAndFolder", {"-autoscan", "@/photos"}, true, true, "@/photos/", false, ""},
                      CommandLineCase{"LastFolderWins", {"@/photos", "@/music"}, false, true, "@/music/", false, ""},
                      CommandLineCase{"ConfigurationFile", {"@/setup.kvr"}, false, false, "", true, "@/setup.kvr"},
                      CommandLineCase{"MissingPathIsAFileToOpen", {"@/missing"}, false, false, "", true, "@/missing"},
                      CommandLineCase{"EmptyArgumentIgnored", {""}, false, false, "", false, ""},
                      CommandLineCase{"EmptyArgumentAfterAFile", {"@/setup.kvr", ""}, false, false, "", true, "@/setup.kvr"},
                      CommandLineCase{"EmptyArgumentBeforeAFolder", {"", "@/photos"}, false, true, "@/photos/", false, ""},
                      CommandLineCase{"RepeatedSlashes", {"/@///photos////"}, false, true, "@/photos/", false, ""},
                      // Longer than the system takes as a path until the slashes are folded.
                      CommandLineCase{"ThousandsOfSlashes",
                                      {std::string(2500, '/') + "@" + std::string(2500, '/') + "photos/"},
                                      false, true, "@/photos/", false, ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, RelativeFolderBecomesAbsolute)
{
    TempTree tree;
    tree.MakeFolder("photos");
    const auto previous = std::filesystem::current_path();
    // Relative arguments are resolved against the working directory. It is moved into the tree for
    // the parse and set back before any expectation runs.
    std::filesystem::current_path(tree.Root());
    ClCommandLineInfo info;
    // This tree holds no setup.kvr, so the second argument names a missing file, which still
    // becomes the file to open.
    info.ParseCommandLine({"photos", "./setup.kvr"});
    std::filesystem::current_path(previous);

    // The expected paths are built from the canonical root, so they match the spelling a path has
    // once made absolute from the working directory.
    const std::string root = std::filesystem::canonical(tree.Root()).string();
    EXPECT_EQ(info.m_strScanFolder, root + "/photos/");
    EXPECT_EQ(info.m_strFileName, root + "/setup.kvr");
}

} // namespace
