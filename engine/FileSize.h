#pragma once
#include <cstdint>

// The length of an open file. False, with size 0, when it cannot be read.
bool GetFileSize64(int fd, std::uint64_t& size);
