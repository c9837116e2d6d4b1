#include "display/pictures/png_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "support/temp_dir.h"

namespace display::pictures {
namespace {

RgbImage sample_image(int width, int height) {
    RgbImage image;
    image.reset(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.at(x, y) = Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(x * 7 + y * 13)};
        }
    }
    return image;
}

class PngFile : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngFile, ReadsBackExactlyWhatWasWritten) {
    const auto [width, height] = GetParam();
    test_support::TempDir dir;
    const auto path = dir.path() / "screen.png";
    const RgbImage image = sample_image(width, height);
    ASSERT_TRUE(write_png(path, image).ok());

    std::ifstream file(path, std::ios::binary);
    const std::vector<char> start{std::istreambuf_iterator<char>(file), {}};
    ASSERT_GE(start.size(), 8u);
    EXPECT_EQ(std::string(start.begin(), start.begin() + 8), "\x89PNG\r\n\x1a\n");

    const auto read = read_png(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->width(), width);
    ASSERT_EQ(read->height(), height);
    const std::vector<std::uint8_t> written(image.bytes(), image.bytes() + width * height * 3);
    const std::vector<std::uint8_t> back(read->bytes(), read->bytes() + width * height * 3);
    EXPECT_EQ(back, written);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngFile,
                         ::testing::Values(std::pair{720, 400}, std::pair{320, 200},
                                           std::pair{1, 1}));

TEST(PngFileFailure, NamesTheFileItCannotWrite) {
    test_support::TempDir dir;
    const auto path = dir.path() / "missing" / "screen.png";
    const bbs::MessageResult<> status = write_png(path, sample_image(4, 4));
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().text.find(path.string()), std::string::npos) << status.error().text;
}

TEST(PngFileFailure, ReadingWhatIsNoPngGivesNothing) {
    test_support::TempDir dir;
    const auto path = dir.path() / "not.png";
    std::ofstream(path) << "not a picture";
    EXPECT_FALSE(read_png(path).has_value());
    EXPECT_FALSE(read_png(dir.path() / "absent.png").has_value());
}

}  // namespace
}  // namespace display::pictures
