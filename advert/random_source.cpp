#include "advert/random_source.h"

namespace advert {

namespace {
// The linear congruential generator of the program's runtime library: 32-bit seed, this multiplier,
// an increment of 1, and the high 16 bits of the new seed as the raw value.
constexpr std::uint32_t kMultiplier = 134775813;
}  // namespace

std::uint16_t random_below(RandomSource& source, std::uint16_t bound) {
    source.seed = source.seed * kMultiplier + 1;  // unsigned: wraps modulo 2^32
    const auto high = static_cast<std::uint16_t>(source.seed >> 16);
    if (bound == 0) return 0;  // no values to choose from; never a division by zero
    return static_cast<std::uint16_t>(high % bound);
}

}  // namespace advert
