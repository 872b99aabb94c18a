#pragma once
// The request to the latest-version service and the version cut from its reply.
// The request carries the product code, encrypted with AES-256 in CBC mode
// under a key and IV the service shares, written as upper-case hexadecimal.

#include "app/UrlDownload.h"

#include <string>

struct ClUpdateCipher {
    std::string key; // 32 bytes, used byte for byte as the 256-bit key
    std::string iv;  // 16 bytes, used byte for byte as the 128-bit IV
};

// Zero bytes pad the text to a multiple of 16 (none when it already is one); the
// ciphertext comes back as two upper-case hexadecimal digits per byte. False,
// with `output` untouched, when the key or IV has the wrong length or the
// cipher fails.
bool EncryptToHex(const std::string& plain, std::string& output, const ClUpdateCipher& cipher);

// Asks address + "request=" + the encrypted "[code]" and returns the text of the
// reply between its first "]" and the next "[" (upper case, trimmed), or an
// empty text when there is no such part or nothing could be sent.
std::string QueryUpdateServer(const std::string& code, const std::string& address, const ClUpdateCipher& cipher,
                              const ClDownloadLimits& limits = {});
