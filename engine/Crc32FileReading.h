#pragma once
// The ways the readers bring a file's bytes to its digests. Each returns the
// reader's result code: 0 when every byte of the file was fed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ClFileHandle;
class ClKeyDigest;

enum class ClReadWay { Stream, Reads, Mapping };

// Large enough that system calls cost little beside the bytes, small enough
// that the digests find them still in the processor's cache.
inline constexpr std::size_t kReadBufferSize = 256 * 1024;
// The dynamic readers and their mapping views use 10 MiB windows.
inline constexpr std::size_t kMappingWindow = 10 * 1024 * 1024;

struct ClReadLimits {
    // The block of plain reads; the stream reads kReadBufferSize at a time and
    // a mapping maps kMappingWindow and feeds it in pieces of 1 MiB, whatever
    // this says.
    std::size_t chunkSize = kReadBufferSize;
    // The size the file had when it was walked: the read ends there, without
    // one more call to find the end; whoever asks checks the size afterwards.
    std::optional<std::uint64_t> expectedSize;
    // Asked before each block (each piece of a mapping), by every way of
    // reading; a stop ends the read with ECANCELED, so a stop never waits for
    // the rest of a large file.
    std::function<bool()> stopRequested;
};

// Through a C++ input stream over the open file's descriptor, never its path
// opened again: 23 when a read fails.
int FeedFileByStream(const ClFileHandle& file, ClKeyDigest& digest, const ClReadLimits& limits = {});
// By plain read calls: the errno value when a read fails part-way (the bytes
// read so far are no key for the file).
int FeedFileByReads(const ClFileHandle& file, ClKeyDigest& digest, const ClReadLimits& limits = {});
// Through mapped views of at most 10 MiB: the errno value when a view cannot
// be mapped, 24 when the size cannot be read, EIO when a mapped page cannot be
// read (the file shrank, or the disk failed).
int FeedFileByMapping(const ClFileHandle& file, ClKeyDigest& digest, const ClReadLimits& limits = {});

// Feeds the open file the given way.
int FeedOpenFile(const ClFileHandle& file, ClReadWay way, ClKeyDigest& digest, const ClReadLimits& limits = {});
// Opens the file and feeds it the given way. A file that cannot be opened
// gives 23 for the stream and the errno value for the other ways.
int FeedFile(const std::string& path, ClReadWay way, ClKeyDigest& digest);
