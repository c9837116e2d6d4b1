#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "display/window/window_geometry.h"

namespace display::window {
namespace {

struct PlacementCase {
    const char* name;
    pc::VideoMode mode;
    Aspect aspect;
    int width, height;  // the output
    Placement expected;
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class PicturePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PicturePlacement, IsTheLargestWholeScaleCentred) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(place_picture(picture_shape(c.mode, c.aspect), c.width, c.height), c.expected);
}

constexpr auto kText = pc::VideoMode::Text80x25;
constexpr auto kGraphics = pc::VideoMode::Graphics320x200;
constexpr auto kSquare = Aspect::SquarePixels;
constexpr auto kFourByThree = Aspect::FourByThree;

INSTANTIATE_TEST_SUITE_P(
    Outputs, PicturePlacement,
    ::testing::Values(
        PlacementCase{"text fills its own window", kText, kSquare, 720, 400, {0, 0, 720, 400, 1}},
        PlacementCase{"text doubled", kText, kSquare, 1440, 800, {0, 0, 1440, 800, 2}},
        PlacementCase{
            "a little short of three", kText, kSquare, 2159, 1200, {359, 200, 1440, 800, 2}},
        PlacementCase{"height decides", kText, kSquare, 3000, 900, {780, 50, 1440, 800, 2}},
        PlacementCase{
            "graphics in the text window", kGraphics, kSquare, 1440, 800, {80, 0, 1280, 800, 2}},
        PlacementCase{"text at 4:3", kText, kFourByThree, 1440, 1080, {0, 0, 1440, 1080, 2}},
        PlacementCase{"graphics at 4:3", kGraphics, kFourByThree, 720, 540, {40, 30, 640, 480, 1}},
        PlacementCase{"full HD at 4:3", kText, kFourByThree, 1920, 1080, {240, 0, 1440, 1080, 2}},
        PlacementCase{
            "too small shows the middle", kText, kSquare, 700, 300, {-10, -50, 720, 400, 1}}),
    [](const auto& test) {
        std::string name = test.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Every rendered row appears, in order, repeated one or more whole times; nothing is blended.
TEST(PictureRows, RepeatEveryRenderedRowInOrderAsEvenlyAsTheyCan) {
    for (const auto mode : {kText, kGraphics}) {
        for (const auto aspect : {kSquare, kFourByThree}) {
            const PictureShape shape = picture_shape(mode, aspect);
            SCOPED_TRACE(shape.picture_height);
            std::vector<int> repeats(shape.source_height, 0);
            int previous = 0;
            for (int row = 0; row < shape.picture_height; ++row) {
                const int source = source_row(shape, row);
                ASSERT_GE(source, previous);
                ASSERT_LE(source, previous + 1);
                ++repeats[source];
                previous = source;
            }
            const auto [fewest, most] = std::minmax_element(repeats.begin(), repeats.end());
            EXPECT_GE(*fewest, 1);
            EXPECT_LE(*most - *fewest, 1);
        }
    }
}

TEST(PictureRows, AreCopiedWholeToThePictureHeight) {
    const PictureShape shape = picture_shape(kGraphics, kFourByThree);
    pictures::RgbImage source;
    source.reset(shape.source_width, shape.source_height);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.at(x, y) =
                pictures::Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7};
    pictures::RgbImage out;
    repeat_rows(source, shape, out);
    ASSERT_EQ(out.width(), 320);
    ASSERT_EQ(out.height(), 480);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_EQ(out.at(x, y), source.at(x, y * 200 / 480)) << x << ", " << y;
}

}  // namespace
}  // namespace display::window
