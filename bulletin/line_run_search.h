#pragma once
// Finds where a run of lines that begin alike ends: in a mailer's log thousands of lines in a row
// begin with the same day. Looks at 64 bytes at a time, with AVX2 when the processor has it and
// SSE2 otherwise, instead of stopping at every line.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "bulletin/carriage_return_search.h"

#if defined(__SSE2__)
#include <immintrin.h>
#define BBS_LINE_RUN_SEARCH 1
// glibc's header is C, with _Bool, which GCC takes in C++ and clang does not; clang builds (the
// fuzz targets) ask the compiler's own check.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#define BBS_CPU_FEATURES_OF_LIBC 1
#include <sys/platform/x86.h>
#endif
#endif

namespace bbs::zembran {

inline constexpr std::size_t kNoRun = SIZE_MAX;
// Longest line start the search compares.
inline constexpr std::size_t kMaxRunPrefix = 8;
// No column of exceptions.
inline constexpr std::size_t kNoColumn = SIZE_MAX;

// Where a search for the end of a run stopped.
struct RunEnd {
    std::size_t last_end;  // the last CR of the series, kNoRun when none
    std::size_t clean_to;  // no end-of-file mark lies from where the search began up to here
    bool marked;           // an end-of-file mark lies at clean_to
    bool operator==(const RunEnd&) const = default;
};

namespace line_run_detail {

inline constexpr std::size_t kWindow = 64;

// How far past a CR the search looks: to the prefix, and to the column of exceptions.
template <std::size_t N, std::size_t Column>
inline constexpr std::size_t kReach =
    Column == kNoColumn || Column + 2 <= N + 1 ? N + 1 : Column + 2;

// The window before `window`: 64 bytes before it, or the first window at from, which may be
// shorter, as long as it takes to reach a 64-byte boundary of memory.
inline std::size_t previous_window(std::size_t from, std::size_t window) {
    return window - from < kWindow ? from : window - kWindow;
}

// The last CR of the series, once the window where it stops is known: the last CR before the
// first broken one (any CR of the window when none is broken), in this window or, when it has
// none, in the windows before it, back to from.
inline std::size_t last_end_before(const char* bytes, std::size_t from, std::size_t window,
                                   std::uint64_t broken) {
    std::uint64_t ends = carriage_returns_in_block(bytes + window);
    ends &= (broken & (~broken + 1)) - 1;
    while (ends == 0) {
        if (window == from) return kNoRun;
        const std::size_t previous = previous_window(from, window);
        const std::size_t length = window - previous;
        ends = carriage_returns_in_block(bytes + previous);
        if (length < kWindow) ends &= (std::uint64_t{1} << length) - 1;
        window = previous;
    }
    return window + kWindow - 1 - static_cast<std::size_t>(std::countl_zero(ends));
}

// What the two windows of a round where the search stops tell, their broken CRs and marks (low
// and high, not both empty) taken lowest first: where the first mark ends the series, or the CR
// that crossable does not let in, or nothing when it lets all of them in. Only when a mark ends
// it is the rest looked at no further. Most rounds that stop have one stop, which crossable lets
// in: which window it lies in is chosen without a branch, which would be a guess that fails half
// the time.
template <class Crossable>
std::optional<RunEnd> stop_in_round(const char* bytes, std::size_t from, std::size_t window,
                                    std::uint64_t low, std::uint64_t high, Crossable& crossable) {
    do {
        // The lowest stop of both windows, counted across them; whether it lies in the high one is
        // a number, not a condition, so that no branch is made of it.
        const auto in_high = static_cast<std::size_t>(low == 0);
        const std::size_t index =
            static_cast<std::size_t>(std::countr_zero(low)) +
            (static_cast<std::size_t>(std::countr_zero(high)) & (std::size_t{0} - in_high));
        const std::size_t at = window + index;
        // Where the series ends, worked out only when it does.
        const auto series_end = [&] {
            return last_end_before(bytes, from, window + (index & kWindow),
                                   std::uint64_t{1} << (index % kWindow));
        };
        if (bytes[at] == kEndOfFileMarkByte) return RunEnd{series_end(), at, true};
        if (!crossable(at)) return RunEnd{series_end(), at + 1, false};
        low &= low - 1;
        high &= high - in_high;
    } while ((low | high) != 0);
    return std::nullopt;
}

// stop_in_round for one window.
template <class Crossable>
std::optional<RunEnd> stop_in_window(const char* bytes, std::size_t from, std::size_t window,
                                     std::uint64_t stops, Crossable& crossable) {
    if (stops == 0) return std::nullopt;
    return stop_in_round(bytes, from, window, stops, 0, crossable);
}

// Where the search stops at the end of what it may look at, the series still going on.
inline RunEnd end_of_windows(const char* bytes, std::size_t from, std::size_t window) {
    if (window == from) return {kNoRun, window, false};
    const std::size_t previous = previous_window(from, window);
    const std::size_t length = window - previous;
    const std::uint64_t end = length < kWindow ? std::uint64_t{1} << length : 0;
    return {last_end_before(bytes, from, previous, end), window, false};
}

#if defined(BBS_LINE_RUN_SEARCH)
template <std::size_t N, std::size_t Column = kNoColumn, char Exception = 0, class Crossable>
RunEnd last_alike_line_end_sse2(const char* bytes, std::size_t from, std::size_t to,
                                const char* prefix, Crossable crossable) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i mark = _mm_set1_epi8(kEndOfFileMarkByte);
    std::size_t window = from;
    for (; window + kWindow + kReach<N, Column> <= to; window += kWindow) {
        __m128i stops[4];
        __m128i any = _mm_setzero_si128();
        for (std::size_t part = 0; part < 4; ++part) {
            const char* at = bytes + window + 16 * part;
            const auto load = [&](std::size_t offset) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
            };
            const __m128i here = load(0);
            __m128i alike = _mm_cmpeq_epi8(load(1), lf);
            for (std::size_t k = 0; k < N; ++k)
                alike = _mm_and_si128(alike, _mm_cmpeq_epi8(load(2 + k), _mm_set1_epi8(prefix[k])));
            const __m128i ends = _mm_cmpeq_epi8(here, cr);
            stops[part] = _mm_or_si128(_mm_andnot_si128(alike, ends), _mm_cmpeq_epi8(here, mark));
            if constexpr (Column != kNoColumn) {
                const __m128i exception =
                    _mm_cmpeq_epi8(load(2 + Column), _mm_set1_epi8(Exception));
                stops[part] =
                    _mm_or_si128(stops[part], _mm_and_si128(_mm_and_si128(alike, ends), exception));
            }
            any = _mm_or_si128(any, stops[part]);
        }
        if (_mm_movemask_epi8(any) == 0) continue;
        std::uint64_t mask = 0;
        for (std::size_t part = 0; part < 4; ++part)
            mask |= static_cast<std::uint64_t>(
                        static_cast<std::uint32_t>(_mm_movemask_epi8(stops[part])))
                    << (16 * part);
        if (auto end = stop_in_window(bytes, from, window, mask, crossable)) return *end;
    }
    return end_of_windows(bytes, from, window);
}

#define BBS_AVX2 __attribute__((target("avx2,bmi")))

// 32 bytes of the text, and those 1, 2 ... past them, read where they lie.
struct LoadedBytes {
    const char* at;
    __m256i here;
    template <std::size_t K>
    BBS_AVX2 __m256i past() const {
        if constexpr (K == 0) return here;
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + K));
    }
};

// 32 bytes of the text, and those 1, 2 ... past them, made from the 32 bytes and the 32 after them
// by shifts: a read of 32 bytes that crosses a boundary of 64 costs a processor about twice one
// that does not, and takes the place of a wide instruction that could have run beside it.
struct ShiftedBytes {
    __m256i here;
    __m256i next;
    __m256i middle;  // the second half of here and the first half of next
    BBS_AVX2 ShiftedBytes(__m256i here_bytes, __m256i next_bytes)
        : here(here_bytes),
          next(next_bytes),
          middle(_mm256_permute2x128_si256(here_bytes, next_bytes, 0x21)) {}
    template <std::size_t K>
    BBS_AVX2 __m256i past() const {
        static_assert(K < 32);
        if constexpr (K == 0)
            return here;
        else if constexpr (K < 16)
            return _mm256_alignr_epi8(middle, here, K);
        else if constexpr (K == 16)
            return middle;
        else
            return _mm256_alignr_epi8(next, middle, K - 16);
    }
};

// Of 32 bytes, those after which LF and the N characters of prefix follow, as bytes of 0xFF.
template <class Bytes, std::size_t... K>
BBS_AVX2 __m256i followed_by_prefix_avx2(const Bytes& bytes, const char* prefix,
                                         std::index_sequence<K...>) {
    __m256i alike = _mm256_cmpeq_epi8(bytes.template past<1>(), _mm256_set1_epi8('\n'));
    ((alike = _mm256_and_si256(
          alike, _mm256_cmpeq_epi8(bytes.template past<2 + K>(), _mm256_set1_epi8(prefix[K])))),
     ...);
    return alike;
}

// The bytes of 32 where the series stops, as bytes of 0xFF: the CRs that LF and the N characters
// of prefix do not follow, those whose next line has the exception byte in the column, and the
// end-of-file marks. Uses up to kReach bytes past them.
template <std::size_t N, std::size_t Column, char Exception, class Bytes>
BBS_AVX2 __m256i series_stops_avx2(const Bytes& bytes, const char* prefix) {
    const __m256i here = bytes.template past<0>();
    const __m256i alike = followed_by_prefix_avx2(bytes, prefix, std::make_index_sequence<N>{});
    const __m256i ends = _mm256_cmpeq_epi8(here, _mm256_set1_epi8(kCarriageReturnByte));
    __m256i stops = _mm256_or_si256(_mm256_andnot_si256(alike, ends),
                                    _mm256_cmpeq_epi8(here, _mm256_set1_epi8(kEndOfFileMarkByte)));
    if constexpr (Column != kNoColumn) {
        const __m256i exception =
            _mm256_cmpeq_epi8(bytes.template past<2 + Column>(), _mm256_set1_epi8(Exception));
        stops = _mm256_or_si256(stops, _mm256_and_si256(_mm256_and_si256(alike, ends), exception));
    }
    return stops;
}

// Two halves of series_stops_avx2 as one bit mask of 64 bytes (bit i for byte i).
BBS_AVX2 inline std::uint64_t window_mask_avx2(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// The stops of the 64 bytes at `at`, read where they lie.
template <std::size_t N, std::size_t Column, char Exception>
BBS_AVX2 std::uint64_t window_stops_avx2(const char* at, const char* prefix) {
    const auto bytes_at = [at](std::size_t offset) BBS_AVX2 {
        return LoadedBytes{at + offset,
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + offset))};
    };
    return window_mask_avx2(series_stops_avx2<N, Column, Exception>(bytes_at(0), prefix),
                            series_stops_avx2<N, Column, Exception>(bytes_at(32), prefix));
}

// Everything it calls is compiled into it, crossable too: the questions are asked in the loop at
// the cost of a few instructions, and no code for older processors runs between its wide
// instructions, which some processors would make wait. With BMI, which the processors with AVX2
// have, a count of trailing zeros is one instruction whatever the value.
template <std::size_t N, std::size_t Column = kNoColumn, char Exception = 0, class Crossable>
BBS_AVX2 __attribute__((flatten)) RunEnd last_alike_line_end_avx2(const char* bytes,
                                                                  std::size_t from, std::size_t to,
                                                                  const char* prefix,
                                                                  Crossable crossable) {
    constexpr std::size_t kLook = kWindow + kReach<N, Column>;
    static_assert(kReach<N, Column> < 32);
    if (from + kLook > to) return end_of_windows(bytes, from, from);
    // The first window reaches to a 64-byte boundary of memory, so that the rounds after it read
    // whole lines of the processor's cache.
    const std::size_t head = kWindow - reinterpret_cast<std::uintptr_t>(bytes + from) % kWindow;
    std::uint64_t mask = window_stops_avx2<N, Column, Exception>(bytes + from, prefix);
    if (head < kWindow) mask &= (std::uint64_t{1} << head) - 1;
    if (auto end = stop_in_window(bytes, from, from, mask, crossable)) return *end;
    std::size_t window = from + head;
    // Two windows a round: runs are mostly long, and one test for 128 bytes costs less than two.
    // The loop walks a pointer alone: the window's number is worked out where it stops.
    constexpr std::size_t kRoundReach = 2 * kWindow + kReach<N, Column>;
    if (to >= kRoundReach && window <= to - kRoundReach) {
        const char* const last_round = bytes + (to - kRoundReach);
        const char* round = bytes + window;
        for (; round <= last_round; round += 2 * kWindow) {
            const auto load = [round](std::size_t offset) BBS_AVX2 {
                return LoadedBytes{
                    round + offset,
                    _mm256_load_si256(reinterpret_cast<const __m256i*>(round + offset))};
            };
            const LoadedBytes first = load(0), second = load(32), third = load(64),
                              fourth = load(96);
            // The halves that start at a boundary read past themselves within their cache line.
            // Those that end at one would read across it, which costs about twice a read that
            // does not: one of them is shifted out of its own bytes and the next half's instead,
            // which costs wide instructions; the other reads, so that neither kind of work waits
            // on the other.
            const __m256i stops[4] = {series_stops_avx2<N, Column, Exception>(first, prefix),
                                      series_stops_avx2<N, Column, Exception>(
                                          ShiftedBytes{second.here, third.here}, prefix),
                                      series_stops_avx2<N, Column, Exception>(third, prefix),
                                      series_stops_avx2<N, Column, Exception>(fourth, prefix)};
            const __m256i any = _mm256_or_si256(_mm256_or_si256(stops[0], stops[1]),
                                                _mm256_or_si256(stops[2], stops[3]));
            if (_mm256_testz_si256(any, any)) continue;
            if (auto end = stop_in_round(bytes, from, static_cast<std::size_t>(round - bytes),
                                         window_mask_avx2(stops[0], stops[1]),
                                         window_mask_avx2(stops[2], stops[3]), crossable))
                return *end;
        }
        window = static_cast<std::size_t>(round - bytes);
    }
    // The windows left, one at a time, while there is that much to look at.
    for (; window + kLook <= to; window += kWindow) {
        if (auto end = stop_in_window(
                bytes, from, window,
                window_stops_avx2<N, Column, Exception>(bytes + window, prefix), crossable))
            return *end;
    }
    return end_of_windows(bytes, from, window);
}

#undef BBS_AVX2

// The C library has looked at the processor already, for its own string functions: asking it
// costs a load, where the compiler's own check would run CPUID a dozen times at start-up, which a
// virtual machine makes cost more than the rest of a short run.
inline bool has_avx2() {
#if defined(BBS_CPU_FEATURES_OF_LIBC)
    return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1);
#else
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    return available;
#endif
}
#endif

}  // namespace line_run_detail

// Of the CRs from position `from` on, takes the series that begins with the first one, as long
// as each is followed by LF and the N characters of prefix or crossable(its position) holds, and
// gives the position of its last CR: every line after a CR of the series begins with prefix,
// unless crossable let it in. kNoRun when the first CR does not qualify or when there is too
// little to look at. Only bytes before `to` are looked at, and the search may stop early, up to
// 64 + N + 1 bytes before it, with a series that goes on. crossable is asked about CRs in their
// order, only about those that the prefix does not follow, and it may look past `to`.
//
// The bytes are those of a file that ends at its first end-of-file mark: the series ends before
// the first mark it meets, and it tells how far it found no mark, and whether it found one there.
// The part without a mark reaches at least past the CR that ends the series.
//
// With a Column, a CR also ends the series when the line after it, though it begins with prefix,
// has the byte Exception in that column (counted from 0): such lines need a look of their own. The
// search then looks up to Column + 2 bytes past a CR.
template <std::size_t N, std::size_t Column = kNoColumn, char Exception = 0, class Crossable>
RunEnd last_alike_line_end(const char* bytes, std::size_t from, std::size_t to, const char* prefix,
                           Crossable crossable) {
    static_assert(N >= 1 && N <= kMaxRunPrefix);
#if defined(BBS_LINE_RUN_SEARCH)
    if (line_run_detail::has_avx2())
        return line_run_detail::last_alike_line_end_avx2<N, Column, Exception>(bytes, from, to,
                                                                               prefix, crossable);
    return line_run_detail::last_alike_line_end_sse2<N, Column, Exception>(bytes, from, to, prefix,
                                                                           crossable);
#else
    (void)bytes, (void)to, (void)prefix, (void)crossable;
    return {kNoRun, from, false};
#endif
}

// The search with no CR let in.
template <std::size_t N>
RunEnd last_alike_line_end(const char* bytes, std::size_t from, std::size_t to,
                           const char* prefix) {
    return last_alike_line_end<N>(bytes, from, to, prefix, [](std::size_t) { return false; });
}

}  // namespace bbs::zembran
