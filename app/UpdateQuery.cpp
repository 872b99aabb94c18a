/*
 * Builds the encrypted request for the latest-version service and cuts the version from its reply.
 * EncryptToHex checks the key and IV lengths, zero-pads the text, encrypts it with AES-256-CBC
 * through OpenSSL and writes it as hexadecimal. QueryUpdateServer sends that text after "request="
 * and passes the downloaded reply to CutVersion.
 */
#include "app/UpdateQuery.h"

#include "engine/TextHelpers.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace {

// These are the sizes AES-256-CBC requires: a 32-byte key, a 16-byte IV and 16-byte blocks.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;
constexpr std::size_t kBlockBytes = 16;

struct ClCipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using ClCipherContext = std::unique_ptr<EVP_CIPHER_CTX, ClCipherContextDeleter>;

std::vector<unsigned char> ZeroPadded(const std::string& plain)
{
    std::vector<unsigned char> bytes(plain.begin(), plain.end());
    // Rounds up to the next multiple of 16: 5 bytes become 16, 16 stay 16, 17 become 32, and an
    // empty text stays empty.
    bytes.resize((bytes.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes, 0);
    return bytes;
}

bool EncryptBlocks(const std::vector<unsigned char>& padded, const ClUpdateCipher& cipher,
                   std::vector<unsigned char>& encrypted)
{
    const ClCipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return false;
    const auto* key = reinterpret_cast<const unsigned char*>(cipher.key.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(cipher.iv.data());
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1)
        return false;
    // The padding is ours (zero bytes); the cipher must add none of its own.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // One spare block is left for the final call. With padding off, that call writes nothing, so
    // the result trims back to the padded size.
    encrypted.assign(padded.size() + kBlockBytes, 0);
    int written = 0;
    int finished = 0;
    if (EVP_EncryptUpdate(context.get(), encrypted.data(), &written, padded.data(), static_cast<int>(padded.size())) !=
        1)
        return false;
    if (EVP_EncryptFinal_ex(context.get(), encrypted.data() + written, &finished) != 1)
        return false;
    encrypted.resize(static_cast<std::size_t>(written + finished));
    return true;
}

// Two upper-case digits per byte, nothing between them.
std::string ToHex(const std::vector<unsigned char>& bytes)
{
    // The extra byte holds the terminating null that the OpenSSL call writes, and the resize below
    // drops it. Passing '\0' as the separator puts nothing between digit pairs.
    std::string text(bytes.size() * 2 + 1, '\0');
    std::size_t length = 0;
    if (OPENSSL_buf2hexstr_ex(text.data(), text.size(), &length, bytes.data(), bytes.size(), '\0') != 1)
        return {};
    text.resize(bytes.size() * 2);
    return text;
}

// The text between the first "]" and the first "[" after it, trimmed.
std::string CutVersion(const std::string& reply)
{
    // The reply is upper-cased before the cut, so the version always comes back in upper case.
    const std::string body = Trim(ToUpperAscii(reply));
    const auto open = body.find(']');
    if (open == std::string::npos)
        return {};
    // The "[" is searched from the "]" onward, so "[X] 1.2.3 [Y]" gives "1.2.3".
    const auto close = body.find('[', open);
    if (close == std::string::npos)
        return {};
    return Trim(body.substr(open + 1, close - open - 1));
}

} // namespace

bool EncryptToHex(const std::string& plain, std::string& output, const ClUpdateCipher& cipher)
{
    // The lengths are checked here because OpenSSL reads the key and IV through raw pointers that
    // assume exactly these sizes.
    if (cipher.key.size() != kKeyBytes || cipher.iv.size() != kIvBytes)
        return false;
    std::vector<unsigned char> encrypted;
    if (!EncryptBlocks(ZeroPadded(plain), cipher, encrypted))
        return false;
    const std::string hex = ToHex(encrypted);
    // Output is assigned only after every step succeeded, so any failure leaves it untouched.
    if (hex.size() != encrypted.size() * 2)
        return false;
    output = hex;
    return true;
}

std::string QueryUpdateServer(const std::string& code, const std::string& address, const ClUpdateCipher& cipher,
                              const ClDownloadLimits& limits)
{
    std::string request;
    // The code is bracketed before encryption, so code "ABC" sends the ciphertext of "[ABC]"
    // padded to 16 bytes.
    if (!EncryptToHex("[" + code + "]", request, cipher))
        return {};
    return CutVersion(DownloadUrlText(address + "request=" + request, limits));
}
