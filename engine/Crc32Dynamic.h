#pragma once
// The CRC-32 readers of comparison methods 0 to 3: they work through a table
// that the object must be given by Init before any reader runs.

#include "engine/Crc32Core.h"
#include "engine/Crc32FileReading.h"
#include "engine/FileInfo.h"

#include <cstdint>
#include <string>

class ClCrc32Dynamic {
public:
    ClCrc32Dynamic() = default;
    virtual ~ClCrc32Dynamic() { Free(); }
    ClCrc32Dynamic(const ClCrc32Dynamic&) = delete;
    ClCrc32Dynamic& operator=(const ClCrc32Dynamic&) = delete;

    // Gives the object its table. Every object shares the one table the program
    // holds, so this costs nothing per file and changes no result.
    void Init() { m_table = &kCrc32SliceTables; }
    void Free() { m_table = nullptr; }

    // Each reader sets `crc32` to the file's CRC-32 (0 when it could not be
    // opened) and returns 0 on success, else its failure code. `contentHash`,
    // when given, receives the 128-bit hash of the same bytes.
    int FileCrc32Streams(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr) const;
    int FileCrc32Io(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr) const;
    int FileCrc32Filemap(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr) const;
    int FileCrc32Assembly(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash = nullptr) const;

private:
    int RunReader(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash, ClReadWay way,
                  bool fastest) const;

    const Crc32SliceTables* m_table = nullptr;
};
