/*
 * Computes the raw CRC-32 register over bytes in three ways: one byte at a time through the
 * classic table, sixteen bytes at a time through kCrc32SliceTables, and, on x86, by folding with
 * carry-less multiplication. Crc32UpdateFast chooses among them. When the processor supports the
 * instructions (checked once and cached) and at least 64 bytes remain, the largest multiple of 16
 * is folded. The rest goes through the sliced path, which handles its last bytes under 16 through
 * the classic table. Every path takes and returns the uninverted register, so calls can be chained
 * over consecutive blocks.
 */
#include "engine/Crc32Core.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVARON_CRC32_CLMUL 1
#endif

namespace {

// Reads four bytes as a little-endian word whatever the host order. memcpy accepts an unaligned
// pointer, and the swap on big-endian hosts keeps the first byte in the low bits that the
// reflected table lookups index.
std::uint32_t LoadLittle32(const std::uint8_t* data)
{
    std::uint32_t value;
    std::memcpy(&value, data, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

#ifdef KELVARON_CRC32_CLMUL

// Folding constants for the reflected polynomial: powers of x modulo P, and
// for the final Barrett reduction P itself and its quotient mu.
constexpr long long kFoldBy4K1 = 0x0154442bd4;
constexpr long long kFoldBy4K2 = 0x01c6e41596;
constexpr long long kFoldBy1K3 = 0x01751997d0;
constexpr long long kFoldBy1K4 = 0x00ccaa009e;
constexpr long long kFold64K5 = 0x0163cd6124;
constexpr long long kPolynomial = 0x01db710641;
constexpr long long kBarrettMu = 0x01f7011641;

// One folding step: the low and high 64-bit halves of the accumulator are each multiplied
// carry-lessly by the matching constant half, and both products are XORed with the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) __m128i FoldInto(__m128i accumulator, __m128i constants, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(accumulator, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(accumulator, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Needs size >= 64 and a multiple of 16. Four lanes of 128 bits are folded in
// parallel, then into one lane, then reduced to 32 bits.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t Crc32Carryless(std::uint32_t crc, const std::uint8_t* data,
                                                                      std::size_t size)
{
    auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // The incoming register is XORed into the first four data bytes, as a reflected CRC does at
    // the start of a block; the other three lanes begin as plain data.
    __m128i lane0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i lane1 = load(data + 16);
    __m128i lane2 = load(data + 32);
    __m128i lane3 = load(data + 48);
    data += 64;
    size -= 64;

    const __m128i fold4 = _mm_set_epi64x(kFoldBy4K2, kFoldBy4K1);
    // Each round moves all four lanes 64 bytes forward. What remains under 64 bytes is still a
    // multiple of 16 by the precondition, and it is folded 16 bytes at a time below.
    while (size >= 64) {
        lane0 = FoldInto(lane0, fold4, load(data));
        lane1 = FoldInto(lane1, fold4, load(data + 16));
        lane2 = FoldInto(lane2, fold4, load(data + 32));
        lane3 = FoldInto(lane3, fold4, load(data + 48));
        data += 64;
        size -= 64;
    }

    const __m128i fold1 = _mm_set_epi64x(kFoldBy1K4, kFoldBy1K3);
    // The lanes merge in data order, lane0 first, so lane3's bytes count as the latest, as they
    // are in the file.
    __m128i value = FoldInto(lane0, fold1, lane1);
    value = FoldInto(value, fold1, lane2);
    value = FoldInto(value, fold1, lane3);
    while (size >= 16) {
        value = FoldInto(value, fold1, load(data));
        data += 16;
        size -= 16;
    }

    // 128 bits down to 64.
    const __m128i low32Mask = _mm_setr_epi32(-1, 0, -1, 0);
    __m128i product = _mm_clmulepi64_si128(value, fold1, 0x10);
    value = _mm_xor_si128(_mm_srli_si128(value, 8), product);
    const __m128i fold64 = _mm_set_epi64x(0, kFold64K5);
    product = _mm_srli_si128(value, 4);
    value = _mm_clmulepi64_si128(_mm_and_si128(value, low32Mask), fold64, 0x00);
    value = _mm_xor_si128(value, product);

    // Barrett reduction to the 32-bit remainder.
    const __m128i barrett = _mm_set_epi64x(kBarrettMu, kPolynomial);
    product = _mm_clmulepi64_si128(_mm_and_si128(value, low32Mask), barrett, 0x10);
    product = _mm_clmulepi64_si128(_mm_and_si128(product, low32Mask), barrett, 0x00);
    value = _mm_xor_si128(value, product);
    return static_cast<std::uint32_t>(_mm_extract_epi32(value, 1));
}

// The target attributes let the carry-less path compile without build-wide flags, and this
// run-time check decides whether it may run on this processor.
bool DetectCarrylessMultiply()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

#endif

} // namespace

std::uint32_t Crc32UpdateBytewise(const std::array<std::uint32_t, 256>& table, std::uint32_t crc,
                                  const std::uint8_t* data, std::size_t size)
{
    // Each byte shifts the register right by eight and XORs in the entry chosen by that byte XOR
    // the register's low byte; size 0 returns crc unchanged.
    for (const std::uint8_t* end = data + size; data != end; ++data)
        crc = (crc >> 8) ^ table[(crc ^ *data) & 0xFFu];
    return crc;
}

std::uint32_t Crc32UpdateSliced(const Crc32SliceTables& t, std::uint32_t crc, const std::uint8_t* data,
                                std::size_t size)
{
    while (size >= 16) {
        // The register is combined only with the first word, because its four bytes are the oldest
        // in the block.
        const std::uint32_t w0 = LoadLittle32(data) ^ crc;
        const std::uint32_t w1 = LoadLittle32(data + 4);
        const std::uint32_t w2 = LoadLittle32(data + 8);
        const std::uint32_t w3 = LoadLittle32(data + 12);
        // Byte i of the 16 still has 15 - i bytes after it, so it is looked up in table 15 - i,
        // whose entries already carry that many zero bytes: the first byte uses t[15] and the last
        // uses t[0].
        crc = t[15][w0 & 0xFF] ^ t[14][(w0 >> 8) & 0xFF] ^ t[13][(w0 >> 16) & 0xFF] ^ t[12][w0 >> 24] ^
            t[11][w1 & 0xFF] ^ t[10][(w1 >> 8) & 0xFF] ^ t[9][(w1 >> 16) & 0xFF] ^ t[8][w1 >> 24] ^ t[7][w2 & 0xFF] ^
            t[6][(w2 >> 8) & 0xFF] ^ t[5][(w2 >> 16) & 0xFF] ^ t[4][w2 >> 24] ^ t[3][w3 & 0xFF] ^
            t[2][(w3 >> 8) & 0xFF] ^ t[1][(w3 >> 16) & 0xFF] ^ t[0][w3 >> 24];
        data += 16;
        size -= 16;
    }
    // The 0 to 15 bytes left go one at a time through t[0], the classic table.
    return Crc32UpdateBytewise(t[0], crc, data, size);
}

bool Crc32HasCarrylessMultiply()
{
#ifdef KELVARON_CRC32_CLMUL
    // A function-local static is initialised once and thread-safely, so the CPU is checked on the
    // first call only.
    static const bool available = DetectCarrylessMultiply();
    return available;
#else
    return false;
#endif
}

std::uint32_t Crc32UpdateFast(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
#ifdef KELVARON_CRC32_CLMUL
    if (size >= 64 && Crc32HasCarrylessMultiply()) {
        // Rounds down to a multiple of 16, which the fold needs. For size 100, folded is 96 and 4
        // bytes are left for the sliced path; size 63 skips the fold altogether.
        const std::size_t folded = size & ~std::size_t{15};
        crc = Crc32Carryless(crc, data, folded);
        data += folded;
        size -= folded;
    }
#endif
    return Crc32UpdateSliced(kCrc32SliceTables, crc, data, size);
}
