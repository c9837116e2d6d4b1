#pragma once
// Finds the carriage returns of a 64-byte block at once, as a bit mask (bit i for byte i), so that
// walking many short lines costs a few instructions per line instead of one search call each.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bbs {

inline constexpr std::size_t kSearchBlockSize = 64;

// Reads exactly kSearchBlockSize bytes from block.
inline std::uint64_t carriage_returns_in_block_portable(const char* block) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < kSearchBlockSize; ++i)
        mask |= static_cast<std::uint64_t>(block[i] == '\r') << i;
    return mask;
}

inline std::uint64_t carriage_returns_in_block(const char* block) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (std::size_t part = 0; part < kSearchBlockSize / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const auto hits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        mask |= static_cast<std::uint64_t>(hits) << (16 * part);
    }
    return mask;
#else
    return carriage_returns_in_block_portable(block);
#endif
}

}  // namespace bbs
