// The .kvr type: the desktop entry's Exec quoting, and files written only when missing.

#include "support/TempTree.h"
#include "ui/app/FileTypeRegistration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace {

std::string ReadText(const std::string& path)
{
    // Reads the whole file as text. A file that cannot be opened gives an empty string, since
    // nothing is inserted.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Inside quotes " ` $ \ take a backslash; the string value's own escape then
// doubles every backslash; "%" is doubled so it is no field code.
TEST(FileTypeRegistration, ExecQuotesAsDesktopEntriesRead)
{
    // Worked row: /opt/a"b/k needs quotes. Its quote takes a backslash, giving \", and the string
    // escape then doubles that backslash, giving \\". A space or an apostrophe only brings the
    // quotes, a plain path stays bare, and an empty argument becomes a pair of quotes.
    const std::pair<const char*, const char*> table[] = {
        {"/usr/bin/kelvaron", "/usr/bin/kelvaron"}, {"/opt/my apps/kelvaron", "\"/opt/my apps/kelvaron\""},
        {"/opt/a\"b/k", "\"/opt/a\\\\\"b/k\""},     {"/opt/$HOME/k", "\"/opt/\\\\$HOME/k\""},
        {"/opt/a\\b/k", "\"/opt/a\\\\\\\\b/k\""},   {"/opt/100%/k", "/opt/100%%/k"},
        {"/opt/x'y/k", "\"/opt/x'y/k\""},           {"", "\"\""},
    };
    // Streaming the argument labels a failing row with its input.
    for (const auto& [argument, expected] : table)
        EXPECT_EQ(QuoteExecArgument(argument), expected) << argument;
}

TEST(FileTypeRegistration, WritesWhatIsMissingAndKeepsWhatExists)
{
    TempTree data;
    const std::string home = data.Root().string();
    const std::string own = "[Desktop Entry]\nName=Mine\n";
    // An entry of the user's own stands where the desktop entry goes before registering starts.
    data.Write("applications/orvantis-kelvaron.desktop", own);

    // Registering still succeeds when the entry already exists. The missing MIME package is
    // written, and the existing entry is kept byte for byte.
    EXPECT_TRUE(RegisterShellFileTypes(home, "/opt/my apps/kelvaron"));

    const std::string package = ReadText(MimePackagePath(home));
    EXPECT_NE(package.find("<glob pattern=\"*.kvr\"/>"), std::string::npos);
    EXPECT_NE(package.find("type=\"application/x-kelvaron\""), std::string::npos);
    EXPECT_EQ(ReadText(DesktopEntryPath(home)), own);
}

TEST(FileTypeRegistration, EntryStartsTheProgramWithTheFile)
{
    TempTree data;
    EXPECT_TRUE(RegisterShellFileTypes(data.Root().string(), "/opt/my apps/kelvaron"));
    const std::string entry = ReadText(DesktopEntryPath(data.Root().string()));
    // Searching with a newline on each side means the key must stand on a line of its own.
    EXPECT_NE(entry.find("\nExec=\"/opt/my apps/kelvaron\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-kelvaron;\n"), std::string::npos);
}

TEST(FileTypeRegistration, NoEntryForAProgramPathThatIsNotUtf8)
{
    TempTree data;
    // A program path that is not UTF-8 makes registering fail. The MIME package, which does not
    // name the program, is still written; only the desktop entry is left out.
    EXPECT_FALSE(RegisterShellFileTypes(data.Root().string(), "/opt/caf\xe9/kelvaron"));
    EXPECT_TRUE(std::ifstream(MimePackagePath(data.Root().string())).good());
    EXPECT_FALSE(std::ifstream(DesktopEntryPath(data.Root().string())).good());
}

} // namespace
