#pragma once
// The CRC-32 of IEEE 802.3 (zlib, ZIP, PNG): reflected polynomial 0xEDB88320.
// The functions here work on the raw register: callers start it at 0xFFFFFFFF
// and invert it at the end.

#include <array>
#include <cstddef>
#include <cstdint>

// Sixteen tables for slicing-by-16; the first is the classic 256-entry table.
using Crc32SliceTables = std::array<std::array<std::uint32_t, 256>, 16>;

namespace crc32_detail {

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;

constexpr std::uint32_t TableEntry(std::uint32_t byte)
{
    std::uint32_t value = byte;
    for (int bit = 0; bit < 8; ++bit)
        value = (value & 1u) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
    return value;
}

constexpr Crc32SliceTables BuildSliceTables()
{
    Crc32SliceTables tables{};
    for (std::uint32_t i = 0; i < 256; ++i)
        tables[0][i] = TableEntry(i);
    // Entry k of table t is the CRC of byte k followed by t zero bytes.
    for (std::size_t t = 1; t < tables.size(); ++t)
        for (std::uint32_t i = 0; i < 256; ++i)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFFu];
    return tables;
}

} // namespace crc32_detail

// Built by the compiler: every reader shares this one set, nothing is built per file.
inline constexpr Crc32SliceTables kCrc32SliceTables = crc32_detail::BuildSliceTables();

// One byte at a time through the classic table.
std::uint32_t Crc32UpdateBytewise(const std::array<std::uint32_t, 256>& table, std::uint32_t crc,
                                  const std::uint8_t* data, std::size_t size);

// Sixteen bytes per step through the slice tables.
std::uint32_t Crc32UpdateSliced(const Crc32SliceTables& tables, std::uint32_t crc, const std::uint8_t* data,
                                std::size_t size);

// The fastest way this processor offers: carry-less multiplication where the
// CPU has it (checked once at run time), else slicing-by-16.
std::uint32_t Crc32UpdateFast(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

// True when Crc32UpdateFast uses carry-less multiplication on this machine.
bool Crc32HasCarrylessMultiply();

// The finished CRC-32 of a block in memory.
inline std::uint32_t Crc32Of(const void* data, std::size_t size)
{
    return ~Crc32UpdateFast(0xFFFFFFFFu, static_cast<const std::uint8_t*>(data), size);
}
