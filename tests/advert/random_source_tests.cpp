// The program's one random source: seed 0, seed := seed * 134775813 + 1 (mod 2^32), and a draw with
// bound n yields (seed div 65536) mod n. The expected values are worked out by hand from that rule.

#include <gtest/gtest.h>

#include "advert/random_source.h"

namespace advert {
namespace {

TEST(RandomSourceTest, FirstDrawsFromSeedZero) {
    struct Draw {
        std::uint16_t bound;
        std::uint32_t seed_after;
        std::uint16_t value;
    };
    // 0 * 134775813 + 1 = 1; 1 * 134775813 + 1 = 134775814 = 0x08088406; and so on.
    const Draw draws[] = {
        {10, 0x00000001, 0},          // 0x0000 mod 10
        {200, 0x08088406, 56},        // 0x0808 = 2056, mod 200
        {10, 0xDC6DAC1F, 9},          // 0xDC6D = 56429, mod 10
        {200, 0x33DC589C, 76},        // 0x33DC = 13276, mod 200
        {10, 0x45DE2B0D, 6},          // 0x45DE = 17886, mod 10
        {200, 0xABF18B42, 17},        // 0xABF1 = 44017, mod 200
        {65535, 0x5195C04B, 0x5195},  // below the bound: the high half itself
    };
    RandomSource source;
    for (const Draw& draw : draws) {
        EXPECT_EQ(random_below(source, draw.bound), draw.value);
        EXPECT_EQ(source.seed, draw.seed_after);
    }
}

TEST(RandomSourceTest, SeedWrapsModulo2To32) {
    RandomSource source{0xFFFFFFFF};
    // 0xFFFFFFFF * 134775813 + 1 = -134775813 + 1 (mod 2^32) = 0xF7F77BFC
    random_below(source, 1);
    EXPECT_EQ(source.seed, 0xF7F77BFCu);
}

TEST(RandomSourceTest, BoundZeroYieldsZeroAndStillAdvances) {
    RandomSource source;
    EXPECT_EQ(random_below(source, 0), 0);
    EXPECT_EQ(source.seed, 1u);
}

}  // namespace
}  // namespace advert
