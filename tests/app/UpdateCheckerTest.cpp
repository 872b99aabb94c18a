/*
 * Tests the update check against a loopback HTTP server. EncryptToHex turns the product code into
 * AES-256-CBC ciphertext written as upper-case hex, and QueryUpdateServer sends that hex in the
 * query and cuts the version out of the reply body. DownloadUrlText fetches an address under
 * ClDownloadLimits. ClUpdateChecker compares the answer with the built-in version and posts
 * WM_UPDATE_AVAILABLE to its message target. The checker tests read its atomics m_running,
 * m_answered and m_newer directly, and each one that calls Start waits until the checker is idle
 * or calls Shutdown before the checker goes away.
 */
#include "app/UpdateChecker.h"

#include "app/AppSettings.h"
#include "support/FileText.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingTarget.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The query string ends in "?", so the request appends "request=" and the hex straight after it.
constexpr const char* kServicePath = "/activate/zelmar_get_product_latest_version.php?";
// The key and IV are 32 and 16 bytes long, the lengths AES-256-CBC takes; the wrong-length test
// shows that any other length stops encryption.
const ClUpdateCipher kTestCipher{"Test key of exactly 32 bytes!!!!", "and a 16-byte IV"};

// Reads two hex digits per byte, so "0a10" gives the bytes 10 and 16; an odd last digit is
// dropped, and std::stoi throws on a pair that is not hex.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ToLowerHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        // The high nibble comes first, so the byte 0xA5 becomes "a5".
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string ToUpper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The ciphertext as the openssl command computes it, as lower-case hex; empty
// when the command is not there.
std::string OpensslReference(const std::string& paddedPlain, const ClUpdateCipher& cipher)
{
    TempTree tree;
    const std::string in = tree.Write("plain", paddedPlain);
    const std::string out = tree.PathOf("cipher");
    // The nopad option makes openssl encrypt exactly the bytes given, which is why the caller pads
    // the text to a whole block itself, matching the program's zero padding.
    const std::string command = "openssl enc -aes-256-cbc -nopad -K " + ToLowerHex(cipher.key) + " -iv " +
        ToLowerHex(cipher.iv) + " -in '" + in + "' -out '" + out + "' 2>/dev/null";
    // A non-zero exit, including a missing openssl command, gives the empty string, and the caller
    // then skips the test.
    if (std::system(command.c_str()) != 0)
        return {};
    return ToLowerHex(ReadFileText(out));
}

std::string RequestLine(const std::string& head)
{
    // Keeps the head only up to its first CR LF, the "GET path HTTP/1.1" line.
    return head.substr(0, head.find("\r\n"));
}

ClUpdateService LoopbackService(const LoopbackHttpServer& server)
{
    ClUpdateService service;
    service.address = server.Url(kServicePath);
    service.cipher = kTestCipher;
    // Limits are set generously so a slow test machine does not turn a real answer into a timeout.
    service.limits.connectTimeoutMs = 5000;
    service.limits.totalTimeoutMs = 20000;
    return service;
}

// Polls m_running every 2 ms for up to 20 s; it returns false on the deadline, so an ASSERT fails
// instead of the test hanging.
bool WaitUntilIdle(const ClUpdateChecker& checker)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (checker.m_running.load() != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::vector<LoopbackReply> RepliesWithBodies(const std::vector<std::string>& bodies)
{
    std::vector<LoopbackReply> replies;
    for (const std::string& body : bodies)
        replies.push_back({HttpReply(body)});
    return replies;
}

class UpdateCheckerTest : public ::testing::Test {
protected:
    // The requests go straight to 127.0.0.1 whatever proxy this machine names.
    ScopedEnvironment m_noProxy{"no_proxy", "*"};
};

TEST_F(UpdateCheckerTest, EncryptionMatchesTheAesCbcKnownAnswer)
{
    // NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt), first two blocks.
    const ClUpdateCipher nist{FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
                              FromHex("000102030405060708090a0b0c0d0e0f")};
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    std::string hex;

    // The known answer is two full blocks, so no padding takes part and 32 bytes give 64 hex
    // digits.
    ASSERT_TRUE(EncryptToHex(plain, hex, nist));

    EXPECT_EQ(hex, "F58C4C04D6E5F1BA779EABFB5F7BFBD69CFC4E967EDB808D679F777BC6702C7D");
}

TEST_F(UpdateCheckerTest, ShortTextIsPaddedWithZeroBytesOnly)
{
    std::string shortText;
    std::string padded;
    std::string aligned;

    // "[KELVAR]" is 8 bytes. It must encrypt exactly like itself followed by 8 zero bytes, one
    // 16-byte block.
    ASSERT_TRUE(EncryptToHex("[KELVAR]", shortText, kTestCipher));
    ASSERT_TRUE(EncryptToHex(std::string("[KELVAR]") + std::string(8, '\0'), padded, kTestCipher));
    ASSERT_TRUE(EncryptToHex(std::string(16, 'a'), aligned, kTestCipher));

    EXPECT_EQ(shortText, padded);
    // A text of exactly 16 bytes gives one block, 32 hex digits, so no extra padding block is
    // added.
    EXPECT_EQ(aligned.size(), 32u);
}

TEST_F(UpdateCheckerTest, WrongKeyOrIvLengthSendsNothing)
{
    LoopbackHttpServer server({{HttpReply("]9.9.9[")}});
    for (const ClUpdateCipher& cipher :
         {ClUpdateCipher{"short", kTestCipher.iv}, ClUpdateCipher{kTestCipher.key, "short"}}) {
        std::string output = "untouched";

        EXPECT_FALSE(EncryptToHex("[KELVAR]", output, cipher));
        // On failure the output is left as it was, not cleared.
        EXPECT_EQ(output, "untouched");
        EXPECT_EQ(QueryUpdateServer("KELVAR", server.Url(kServicePath), cipher), "");
    }
    // Neither bad cipher may reach the network: the server must have seen no request.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateCheckerTest, RequestCarriesTheEncryptedCodeAsTheOpensslCommandComputesIt)
{
    const std::string reference = OpensslReference(std::string("[KELVAR]") + std::string(8, '\0'), kTestCipher);
    if (reference.empty())
        GTEST_SKIP() << "no openssl command here";
    LoopbackHttpServer server({{HttpReply("[KELVAR]1.0.2[END]")}});

    EXPECT_EQ(QueryUpdateServer("KELVAR", server.Url(kServicePath), kTestCipher), "1.0.2");

    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string head = server.Requests()[0];
    // The program writes upper-case hex, and openssl's reference is lower case, hence ToUpper.
    EXPECT_EQ(RequestLine(head), std::string("GET ") + kServicePath + "request=" + ToUpper(reference) + " HTTP/1.1");
    EXPECT_NE(head.find("\r\nUser-Agent: Mozilla Session\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
}

// Traced through the table, the version is the text between the first "]" and the next "[",
// upper-cased, with blanks around it and line breaks inside it dropped. For example, "a]b]c[d"
// gives "B]C". If either bracket is missing, the result is empty.
TEST_F(UpdateCheckerTest, VersionIsCutFromTheReply)
{
    struct {
        const char* body;
        const char* version;
    } const cases[] = {
        {"[KELVAR]1.0.3[END]", "1.0.3"},
        {"anything before]  1.0.3\t [and after]2.0[", "1.0.3"},
        {"]1.0.3-beta[", "1.0.3-BETA"},
        {"\n  ]1.\n0.\r\n4[  \n", "1.0.4"},
        {"a]b]c[d", "B]C"},
        {"][", ""},
        {"]1.0.3", ""},
        {"1.0.3[", ""},
        {"no brackets at all", ""},
        {"", ""},
    };
    std::vector<std::string> bodies;
    for (const auto& c : cases)
        bodies.push_back(c.body);
    LoopbackHttpServer server(RepliesWithBodies(bodies));

    for (const auto& c : cases)
        EXPECT_EQ(QueryUpdateServer("KELVAR", server.Url(kServicePath), kTestCipher), c.version) << c.body;
}

// The status line is not checked: a 404 whose body holds a version still answers. A redirect is
// followed only to another HTTP address.
TEST_F(UpdateCheckerTest, StatusIsIgnoredAndRedirectsStayOnHttp)
{
    // Would answer an FTP client that followed the redirect to it.
    LoopbackHttpServer ftp({{"220 ready\r\n"}});
    const std::string ftpAddress = "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/]6.0[";
    // The four replies serve three queries: the 404, the 302 and the page it points to, and the
    // 302 to FTP.
    LoopbackHttpServer server({
        {HttpReply("]4.0[", "404 Not Found")},
        {HttpReply("", "302 Found", "Location: /moved\r\n")},
        {HttpReply("]5.0[")},
        {HttpReply("", "302 Found", "Location: " + ftpAddress + "\r\n")},
    });
    const std::string address = server.Url(kServicePath);

    EXPECT_EQ(QueryUpdateServer("KELVAR", address, kTestCipher), "4.0");
    EXPECT_EQ(QueryUpdateServer("KELVAR", address, kTestCipher), "5.0");
    EXPECT_EQ(QueryUpdateServer("KELVAR", address, kTestCipher), "");

    EXPECT_EQ(RequestLine(server.Requests()[2]), "GET /moved HTTP/1.1");
    EXPECT_EQ(server.Requests().size(), 4u);
    EXPECT_TRUE(ftp.Requests().empty());
}

TEST_F(UpdateCheckerTest, OnlyHttpAddressesAreFetched)
{
    // Addresses with schemes other than HTTP give an empty text without being fetched.
    EXPECT_EQ(DownloadUrlText("file:///etc/hostname"), "");
    EXPECT_EQ(DownloadUrlText("dict://127.0.0.1/"), "");
}

TEST_F(UpdateCheckerTest, HugeBodyIsCutAtTheCap)
{
    LoopbackHttpServer server({{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n]7.7.7[", false, true},
                               {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", false, true}});
    ClDownloadLimits limits;
    // A cap far below what the server sends shows that reading stops at exactly maxBodyBytes.
    limits.maxBodyBytes = 4096;

    const std::string first = DownloadUrlText(server.Url("/"), limits);
    const std::string version = QueryUpdateServer("KELVAR", server.Url(kServicePath), kTestCipher, limits);

    EXPECT_EQ(first.size(), 4096u);
    // The cut keeps the start of the body, where the version marker is.
    EXPECT_EQ(first.substr(0, 7), "]7.7.7[");
    EXPECT_EQ(version, "");
    // The server must also finish, so the client really closed the connection after the cap.
    EXPECT_TRUE(server.WaitUntilDone());
}

TEST_F(UpdateCheckerTest, SlowServerHitsTheTimeOut)
{
    LoopbackHttpServer server({{HttpReply("]9.9.9["), true}});
    ClDownloadLimits limits;
    // A 300 ms total limit against a reply that does not come in time: the download gives up with
    // an empty text.
    limits.totalTimeoutMs = 300;

    EXPECT_EQ(DownloadUrlText(server.Url("/"), limits), "");

    EXPECT_TRUE(server.WaitUntilDone());
}

TEST_F(UpdateCheckerTest, NoServerGivesNoAnswer)
{
    ClUpdateChecker checker;
    ClUpdateService service;
    // A port with nothing listening makes the connection fail at once; CheckLatestVersion runs on
    // the calling thread, so the atomics can be read right after it returns.
    service.address = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + kServicePath;
    service.cipher = kTestCipher;

    checker.CheckLatestVersion(service);

    EXPECT_EQ(checker.m_answered.load(), 0);
    EXPECT_EQ(checker.m_newer.load(), 0);
    EXPECT_EQ(checker.GetLatestVersion(), "");
}

TEST_F(UpdateCheckerTest, NewerMeansGreaterNumbersThanTheBuiltInVersion)
{
    struct {
        const char* answer;
        int newer;
    } const cases[] = {
        {"1.0.2", 0}, {"1.0.3", 1}, {"1.1", 1},     {"2", 1},       {"1.0.10", 1}, {"1.0", 0},
        {"0.9.9", 0}, {"1.0.1", 0}, {"1.0.2.9", 0}, {"1.0.3.0", 1}, {"v2.0", 0},
    };
    std::vector<std::string> bodies;
    for (const auto& c : cases)
        bodies.push_back(std::string("[KELVAR]") + c.answer + "[END]");
    LoopbackHttpServer server(RepliesWithBodies(bodies));
    ClUpdateChecker checker;

    for (const auto& c : cases) {
        // The same checker is reused for every case, so each check must replace the previous
        // answer and flag.
        checker.CheckLatestVersion(LoopbackService(server));

        EXPECT_EQ(checker.m_newer.load(), c.newer) << c.answer;
        EXPECT_EQ(checker.m_answered.load(), 1) << c.answer;
        // The stored version is the upper-cased answer, so "v2.0" reads back as "V2.0".
        EXPECT_EQ(checker.GetLatestVersion(), ToUpper(c.answer));
    }
}

TEST_F(UpdateCheckerTest, StartedCheckPostsOnceOnlyWhenNotifyIsOnAndNewer)
{
    struct {
        const char* body;
        int notify;
        std::size_t posts;
    } const cases[] = {
        {"]1.0.3[", 1, 1},
        {"]1.0.3[", 0, 0},
        {"]1.0.2[", 1, 0},
        {"no answer", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body + std::string(" notify ") + std::to_string(c.notify));
        // Each case gets its own server, target and checker, so one case's post cannot count in
        // another's.
        LoopbackHttpServer server({{HttpReply(c.body)}});
        RecordingTarget target;
        ClUpdateChecker checker;
        checker.SetMessageTarget(&target);
        checker.m_notify = c.notify;

        checker.Start(LoopbackService(server));
        ASSERT_TRUE(WaitUntilIdle(checker));
        // Shutdown comes only after the worker is idle, so any post has already reached the
        // target.
        checker.Shutdown();

        EXPECT_EQ(target.Count(WM_UPDATE_AVAILABLE), c.posts);
        for (const RecordedMessage& message : target.Messages())
            EXPECT_TRUE(message.posted && message.wParam == 0 && message.lParam == 0);
    }
}

TEST_F(UpdateCheckerTest, StartWhileRunningStartsNoSecondCheck)
{
    // The first reply is held until Release, so the first check is still running when Start is
    // called again.
    LoopbackHttpServer server({{HttpReply("]2.0[", "200 OK"), true}, {HttpReply("]3.0[")}});
    ClUpdateChecker checker;

    checker.Start(LoopbackService(server));
    ASSERT_TRUE(server.WaitForRequests(1));
    checker.Start(LoopbackService(server));
    // The second Start leaves exactly one check running and no answer yet.
    EXPECT_EQ(checker.m_running.load(), 1);
    EXPECT_EQ(checker.GetLatestVersion(), "");
    server.Release();
    ASSERT_TRUE(WaitUntilIdle(checker));

    EXPECT_EQ(checker.GetLatestVersion(), "2.0");
    // Only one request ever reached the server: the second Start sent nothing, and the held reply
    // decides the version.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateCheckerTest, ShutdownCancelsARunningCheckAndWaitsForIt)
{
    LoopbackHttpServer server({{HttpReply("]2.0["), true}});
    RecordingTarget target;
    ClUpdateChecker checker;
    checker.SetMessageTarget(&target);
    checker.m_notify = 1;
    ClUpdateService service = LoopbackService(server);
    // The total limit is ten minutes, so only the cancel in Shutdown can end the check within the
    // 20 s wait.
    service.limits.totalTimeoutMs = 600000;

    checker.Start(service);
    ASSERT_TRUE(server.WaitForRequests(1));
    // Shutdown runs on another thread so that a Shutdown that never returns shows up as a failed
    // wait instead of hanging the test.
    auto shutdown = std::async(std::launch::async, [&] { checker.Shutdown(); });
    const bool ended = shutdown.wait_for(20s) == std::future_status::ready;
    server.Release(); // lets a check that ignored the cancel end after all
    shutdown.get();

    EXPECT_TRUE(ended);
    EXPECT_EQ(checker.m_running.load(), 0);
    // A cancelled check leaves no answer and posts nothing, even though the notify flag is on.
    EXPECT_EQ(checker.m_answered.load(), 0);
    EXPECT_EQ(target.Count(WM_UPDATE_AVAILABLE), 0u);
}

TEST_F(UpdateCheckerTest, SettingsGiveTheServiceAddressAndAUsableCipher)
{
    const ClUpdateService service = ReadUpdateServiceSettings();
    std::string hex;

    // The service address comes from the program's settings and the cipher from the same read;
    // encrypting the 8-byte code must give one block, 32 hex digits.
    EXPECT_EQ(service.address, GetAppSettings().GetLatestVersionUrl());
    EXPECT_TRUE(EncryptToHex("[KELVAR]", hex, service.cipher));
    EXPECT_EQ(hex.size(), 32u);
}

TEST_F(UpdateCheckerTest, TheProgramsCheckerStartsIdle)
{
    // The program-wide checker must not be running before anything starts it.
    EXPECT_EQ(GetUpdateChecker().m_running.load(), 0);
}

} // namespace
