#pragma once
// The ways the CRC-32 readers bring a file's bytes to its digest. Each returns
// the reader's result code: 0 when every byte of the file was fed.

#include "engine/Crc32Digest.h"

#include <string>

// Through a C++ file stream: 23 when the file cannot be opened or a read fails.
int FeedFileByStream(const std::string& path, ClCrc32Digest& digest);
// By plain read calls: the errno value when the file cannot be opened or a read
// fails part-way (the bytes read so far are no key for the file).
int FeedFileByReads(const std::string& path, ClCrc32Digest& digest);
// Through mapped views of at most 10 MiB: the errno value when the file cannot be
// opened or a view cannot be mapped, 24 when its size cannot be read, EIO when a
// mapped page cannot be read (the file shrank, or the disk failed).
int FeedFileByMapping(const std::string& path, ClCrc32Digest& digest);

// The dynamic readers and their mapping views use 10 MiB windows.
inline constexpr std::size_t kMappingWindow = 10 * 1024 * 1024;
