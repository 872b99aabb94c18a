#pragma once
// The CRC-32 readers of comparison methods 4 to 7, over the fixed table.

#include "engine/Crc32Core.h"
#include "engine/FileInfo.h"

#include <array>
#include <cstdint>
#include <string>

class ClCrc32Static {
public:
    ClCrc32Static() = delete;

    // The standard CRC-32 table: entry k is the CRC of the byte k.
    static constexpr const std::array<std::uint32_t, 256>& s_crcTable = kCrc32SliceTables[0];

    // As the readers of ClCrc32Dynamic, without an object.
    static int FileCrc32Streams(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr);
    static int FileCrc32Io(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr);
    static int FileCrc32Filemap(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr);
    static int FileCrc32Assembly(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr);
};
