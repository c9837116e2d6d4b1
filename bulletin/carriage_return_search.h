#pragma once
// Finds the carriage returns (or the end-of-file marks) of a 64-byte block at once, as a bit mask
// (bit i for byte i), so that walking many short lines costs a few instructions per line instead
// of one search call each.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/text_bytes.h"

namespace bbs::zembran {

inline constexpr std::size_t kSearchBlockSize = 64;

// Reads exactly kSearchBlockSize bytes from block.
inline std::uint64_t bytes_in_block_portable(const char* block, char byte) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < kSearchBlockSize; ++i)
        mask |= static_cast<std::uint64_t>(block[i] == byte) << i;
    return mask;
}

inline std::uint64_t bytes_in_block(const char* block, char byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    std::uint64_t mask = 0;
    for (std::size_t part = 0; part < kSearchBlockSize / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const auto hits =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        mask |= static_cast<std::uint64_t>(hits) << (16 * part);
    }
    return mask;
#else
    return bytes_in_block_portable(block, byte);
#endif
}

inline std::uint64_t carriage_returns_in_block_portable(const char* block) {
    return bytes_in_block_portable(block, kCarriageReturnByte);
}

inline std::uint64_t carriage_returns_in_block(const char* block) {
    return bytes_in_block(block, kCarriageReturnByte);
}

inline std::uint64_t end_of_file_marks_in_block(const char* block) {
    return bytes_in_block(block, kEndOfFileMarkByte);
}

// The CRs and end-of-file marks of the first 32 bytes at `at`: where a line that starts there
// ends, when it ends that soon.
inline std::uint32_t line_ends_in_32(const char* at) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(kCarriageReturnByte);
    const __m128i mark = _mm_set1_epi8(kEndOfFileMarkByte);
    std::uint32_t mask = 0;
    for (std::size_t part = 0; part < 2; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, mark));
        mask |= static_cast<std::uint32_t>(_mm_movemask_epi8(ends)) << (16 * part);
    }
    return mask;
#else
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < 32; ++i)
        mask |=
            static_cast<std::uint32_t>(at[i] == kCarriageReturnByte || at[i] == kEndOfFileMarkByte)
            << i;
    return mask;
#endif
}

}  // namespace bbs::zembran
