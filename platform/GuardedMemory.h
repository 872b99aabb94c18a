#pragma once
// Reading mapped file memory without dying of SIGBUS. When a mapped file is
// shortened by another program, or the disk cannot deliver a page, touching the
// page raises SIGBUS; the default action ends the whole program. Here the
// reading thread jumps back to its guard instead and learns that the read failed.

#include <cstddef>
#include <cstdint>

// Called with the memory to read. It must own nothing that needs a destructor
// while it touches the memory: a bus error abandons its frame.
using GuardedConsumer = void (*)(void* context, const std::uint8_t* data, std::size_t size);

// Runs `consume` over the memory. False when a bus error interrupted it.
bool ConsumeMappedMemory(const std::uint8_t* data, std::size_t size, GuardedConsumer consume, void* context);
