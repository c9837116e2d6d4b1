#pragma once
// The advert's one source of random numbers. The seed starts at 0 and is never taken from the
// clock, so every run streams the same characters in the same colours.

#include <cstdint>

namespace advert {

struct RandomSource {
    std::uint32_t seed = 0;
};

// A draw with bound n advances the seed, then yields a value from 0 to n - 1 (0 for a bound of 0).
std::uint16_t random_below(RandomSource& source, std::uint16_t bound);

}  // namespace advert
