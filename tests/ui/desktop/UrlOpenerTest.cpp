/*
 * Checks the URL opener at both ends: which addresses ToBrowserAddress turns into browser
 * addresses, and how Open reports the start and exit of the program it runs. Open hands its
 * callback an error text that is empty on success; OpenAndWait returns that text, so each case is
 * one string comparison. Where launches are counted, a LaunchRecorder's program is run instead of
 * the desktop's opener.
 */
#include "ui/desktop/UrlOpener.h"

#include "platform/Process.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "ui/support/LaunchRecorder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace {

TEST(UrlOpenerTest, OnlyWellFormedWebAddressesReachTheBrowser)
{
    struct {
        const char* address;
        std::optional<std::string> opened;
    } const cases[] = {
        {"www.orvantis.example/kelvar/support/", "http://www.orvantis.example/kelvar/support/"},
        {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
        {"HTTP://Example.org/", "http://example.org/"},
        {"  http://example.org/\t", "http://example.org/"},
        {"localhost:8080/help", "http://localhost:8080/help"},
        {"file:///etc/passwd", std::nullopt},
        {"FILE:/etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"mailto:someone@example.org", std::nullopt},
        {"ftp://example.org/", std::nullopt},
        {"-oProxyCommand=touch /tmp/x", std::nullopt},
        {"--help", std::nullopt},
        {"http://", std::nullopt},
        {"http://exa mple.org/", std::nullopt},
        {"http://example.org/\nfile:///etc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToBrowserAddress(c.address), c.opened) << c.address;
}

// Opens the address and waits for the opener's end; the outcome's text.
std::string OpenAndWait(ClUrlOpener& opener, const std::string& address)
{
    // The outcome stays unset until the callback runs, which tells a finished open with an empty
    // error from one that never finished.
    std::optional<std::string> outcome;
    opener.Open(address, [&outcome](const std::string& error) { outcome = error; });
    // If the callback never comes, the wait fails and "no outcome" is returned, so the comparison
    // fails as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000)) << address;
    return outcome.value_or("no outcome");
}

TEST(UrlOpenerTest, AddressIsOneArgumentOfTheDesktopOpener)
{
    LaunchRecorder recorder;
    ClUrlOpener opener;
    opener.SetProgram(recorder.Program());

    // Addresses with a space are refused before anything is launched.
    EXPECT_EQ(OpenAndWait(opener, "www.orvantis.example/a b"), "The address is not a web address (http or https).");
    EXPECT_EQ(OpenAndWait(opener, "example.org/x;rm -rf ~"), "The address is not a web address (http or https).");
    // Semicolons, a dollar sign and quotes do not make an address invalid; it is accepted as
    // written.
    EXPECT_EQ(OpenAndWait(opener, "example.org/x;echo$IFS'hi'"), "");

    // Only the third address launched, and exactly as it was written, as a single argument.
    EXPECT_EQ(recorder.Launches(), (std::vector<std::vector<std::string>>{{"http://example.org/x;echo$IFS'hi'"}}));
}

TEST(UrlOpenerTest, TheOpenersExitStatusDecides)
{
    struct {
        int exitCode;
        const char* outcome;
    } const cases[] = {
        {0, ""},
        {3, "No web browser was found to open the address."},
        {4, "The web browser could not open the address."},
        {1, "Unknown Error (1) occurred."},
    };
    // Exit 0 means success, 3 no browser and 4 a browser that failed; any other code is reported
    // as unknown, together with its number.
    for (const auto& c : cases) {
        // A fresh recorder and opener for each case, so each launch count starts from zero.
        LaunchRecorder recorder;
        recorder.exitCode = c.exitCode;
        ClUrlOpener opener;
        opener.SetProgram(recorder.Program());
        EXPECT_EQ(OpenAndWait(opener, "http://example.org/"), c.outcome) << c.exitCode;
        EXPECT_EQ(recorder.Launches().size(), 1u) << c.exitCode;
    }
}

// The desktop's own opener, with none on the PATH: the opener is named as
// what could not start.
TEST(UrlOpenerTest, AMissingOpenerIsToldByName)
{
    TempTree tree;
    // With PATH pointing at an empty folder, xdg-open cannot be found, so the start fails with
    // ENOENT and the message names it.
    const ScopedEnvironment emptyPath("PATH", tree.MakeFolder("empty-path"));
    ClUrlOpener opener;

    EXPECT_EQ(OpenAndWait(opener, "http://example.org/"),
              "xdg-open could not be started (" + SystemErrorText(ENOENT) + ").");
}

} // namespace
