/*
 * Scales pictures whose pixels all differ and checks each target pixel against the source position
 * found by integer division. The parameterised test covers equal, enlarged and reduced sizes, and
 * the last test reuses one target picture for two sizes.
 */
#include "display/pixels/nearest_scaler.h"

#include <gtest/gtest.h>

namespace display::pixels {
namespace {

// Every pixel different, so that any pixel taken from the wrong place shows.
pictures::RgbImage numbered_picture(int width, int height) {
    pictures::RgbImage picture;
    picture.reset(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red and green together hold x, since 320 columns do not fit in one byte: column 300
            // is red 44, green 1. Blue holds y, which stays unique for up to 256 rows.
            picture.at(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                                static_cast<std::uint8_t>(y)};
        }
    }
    return picture;
}

struct Sizes {
    int from_width, from_height, to_width, to_height;
    friend void PrintTo(const Sizes& s, std::ostream* os) {
        *os << s.from_width << "x" << s.from_height << "_to_" << s.to_width << "x" << s.to_height;
    }
};

class NearestScaler : public ::testing::TestWithParam<Sizes> {};

TEST_P(NearestScaler, TakesEachPixelFromUnderItsTopLeftCorner) {
    const Sizes s = GetParam();
    const pictures::RgbImage from = numbered_picture(s.from_width, s.from_height);
    pictures::RgbImage to;
    scale_nearest(from, s.to_width, s.to_height, to);
    ASSERT_EQ(to.width(), s.to_width);
    ASSERT_EQ(to.height(), s.to_height);
    for (int y = 0; y < s.to_height; ++y) {
        for (int x = 0; x < s.to_width; ++x) {
            // The division rounds down: from 320 to 720 wide, x = 5 gives 1600 / 720, so source
            // column 2. ASSERT stops at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(to.at(x, y),
                      from.at(x * s.from_width / s.to_width, y * s.from_height / s.to_height))
                << "at " << x << "," << y;
        }
    }
}

// The factors include 2.5 and 2.25, and 560x375 scales by 1.75 across and 1.875 down, so mixing up
// the two axes shows.
INSTANTIATE_TEST_SUITE_P(Cases, NearestScaler,
                         ::testing::Values(Sizes{320, 200, 320, 200}, Sizes{320, 200, 640, 400},
                                           Sizes{320, 200, 800, 500}, Sizes{320, 200, 720, 450},
                                           Sizes{320, 200, 560, 375}, Sizes{320, 200, 160, 100},
                                           Sizes{320, 200, 1, 1}));

TEST(NearestScalerStorage, ShrinksAndGrowsAgainWithoutStaleRows) {
    const pictures::RgbImage from = numbered_picture(320, 200);
    pictures::RgbImage to;
    scale_nearest(from, 800, 500, to);
    // The target still holds 800x500 pixels here; rows addressed with the old width would put the
    // pixels checked below in the wrong place.
    scale_nearest(from, 640, 400, to);
    EXPECT_EQ(to.at(639, 399), from.at(319, 199));
    EXPECT_EQ(to.at(2, 3), from.at(1, 1));
}

}  // namespace
}  // namespace display::pixels
