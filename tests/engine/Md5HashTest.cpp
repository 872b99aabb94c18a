/*
 * Tests the chunked MD5 reader and the engine's ComputeMd5 against OpenSSL's one-shot digest.
 * DigestOfFile reads the whole file into memory and hashes it in a single EVP_Digest call, which
 * is the reference for reading in chunks. The cases cover hex formatting, the chunk count, missing
 * files and folders, and a stop request.
 */
#include "engine/Md5Hash.h"
#include "engine/ScanEngine.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <openssl/evp.h>

namespace {

std::string DigestOfFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    EVP_Digest(content.data(), content.size(), digest.data(), &length, EVP_md5(), nullptr);
    return ClMd5Hash::DigestToHex(digest);
}

} // namespace

TEST(Md5HashTest, KnownDigests)
{
    TempTree tree;
    const struct {
        const char* content;
        const char* digest;
    } cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
    };
    ClScanEngine engine;
    for (const auto& c : cases) {
        // The same file name is rewritten for each case, so every digest comes from that case's
        // content alone.
        const std::string path = tree.Write("file.txt", c.content);
        EXPECT_EQ(engine.ComputeMd5(path), c.digest) << c.content;
    }
}

TEST(Md5HashTest, DigestToHexWritesLowercaseHighHalfFirst)
{
    std::array<std::uint8_t, 16> digest{};
    digest[0] = 0xAB;
    digest[15] = 0x0F;
    // Each byte gives two lowercase hex digits, high nibble first: 0xAB gives "ab" and 0x0F gives
    // "0f".
    EXPECT_EQ(ClMd5Hash::DigestToHex(digest), "ab00000000000000000000000000000f");
}

TEST(Md5HashTest, AFileOfManyChunksHashesAsOneBlock)
{
    TempTree tree;
    // Two full chunks plus 123 bytes means HashNextChunk returns true three times, the partial
    // last chunk included.
    const std::string path = tree.WriteSized("big.bin", 2 * ClMd5Hash::kChunkSize + 123, 5);
    ClMd5Hash hash(path);
    ASSERT_TRUE(hash.IsOpen());
    int chunks = 0;
    while (hash.HashNextChunk())
        ++chunks;
    EXPECT_EQ(chunks, 3);
    EXPECT_TRUE(hash.IsFinished());
    EXPECT_EQ(hash.GetDigestText(), DigestOfFile(path));
    hash.Close();
    // Close drops the digest, so its text reads empty afterwards.
    EXPECT_EQ(hash.GetDigestText(), "");
}

TEST(Md5HashTest, MissingAndUnreadableFilesGiveAnEmptyText)
{
    TempTree tree;
    ClScanEngine engine;
    EXPECT_FALSE(ClMd5Hash(tree.PathOf("missing")).IsOpen());
    EXPECT_EQ(engine.ComputeMd5(tree.PathOf("missing")), "");
    // A folder gives an empty text, the same as a missing file.
    EXPECT_EQ(engine.ComputeMd5(tree.MakeFolder("folder")), "");
}

TEST(Md5HashTest, AStopRequestEndsTheDigestWithAnEmptyText)
{
    TempTree tree;
    // One byte more than a chunk, so the stop is seen before the read reaches the end.
    const std::string path = tree.WriteSized("big.bin", ClMd5Hash::kChunkSize + 1, 9);
    ClScanEngine engine;
    engine.m_stopRequest = 1;
    EXPECT_EQ(engine.ComputeMd5(path), "");
    // Clearing the stop lets the same engine produce the full digest.
    engine.m_stopRequest = 0;
    EXPECT_EQ(engine.ComputeMd5(path), DigestOfFile(path));
}
