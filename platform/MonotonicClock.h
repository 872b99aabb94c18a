#pragma once
#include <cstdint>

// Milliseconds from a monotonic clock, truncated to 32 bits like GetTickCount:
// the unsigned difference of two readings stays right across a wrap.
std::uint32_t GetTickCount();
