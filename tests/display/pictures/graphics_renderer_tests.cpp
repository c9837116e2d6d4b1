/*
 * Renders one mode 0x13 screen with five lit bytes and checks that a framebuffer byte comes out as
 * the colour of its DAC entry, scaled from six bits to eight. The parameterised test draws that
 * screen afresh for each case and looks at a single pixel. The last test draws a graphics screen
 * and then a text screen into one image, so the output size has to follow the mode.
 */
#include "display/pictures/graphics_renderer.h"

#include <gtest/gtest.h>

#include "display/pictures/screen_renderer.h"
#include "test_screens.h"

namespace display::pictures {
namespace {

pc::VisibleState graphics_screen() {
    pc::VisibleState state;
    state.mode = pc::VideoMode::Graphics320x200;
    // Entry 0 is what the pixels not set below show, as in the case at 1,0.
    state.dac[0] = pc::DacColour{0, 0, 0};
    state.dac[3] = pc::DacColour{0, 42, 42};
    state.dac[18] = pc::DacColour{5, 5, 5};
    state.dac[255] = pc::DacColour{63, 31, 1};
    state.graphics[0] = 3;                  // top left
    state.graphics[319] = 18;               // top right
    // Offsets are y * 320 + x, so this is byte 63680 and the bottom right corner is byte 63999,
    // the last one.
    state.graphics[199 * 320] = 255;        // bottom left
    state.graphics[199 * 320 + 319] = 3;    // bottom right
    state.graphics[100 * 320 + 160] = 255;  // middle
    return state;
}

struct PixelCase {
    int x, y;
    Rgb colour;
    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.x << "," << c.y; }
};

class GraphicsRenderer : public ::testing::TestWithParam<PixelCase> {};

TEST_P(GraphicsRenderer, ShowsEachByteAsItsDacEntry) {
    const auto& c = GetParam();
    RgbImage image;
    render_graphics(graphics_screen(), image);
    ASSERT_EQ(image.width(), 320);
    ASSERT_EQ(image.height(), 200);
    EXPECT_EQ(image.at(c.x, c.y), c.colour);
}

// Expected values are v * 255 / 63 rounded: 42 gives 170, 5 gives 20, 31 gives 125 and 1 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicsRenderer,
    ::testing::Values(PixelCase{0, 0, {0, 170, 170}}, PixelCase{319, 0, {20, 20, 20}},
                      PixelCase{0, 199, {255, 125, 4}}, PixelCase{319, 199, {0, 170, 170}},
                      PixelCase{160, 100, {255, 125, 4}}, PixelCase{1, 0, {0, 0, 0}}));

TEST(ScreenRenderer, DrawsTheMachinesCurrentMode) {
    const auto font = testing::uniform_font(0xFF);
    RgbImage image;
    render_screen(graphics_screen(), font, image);
    EXPECT_EQ(image.width(), 320);
    EXPECT_EQ(image.height(), 200);
    // The image still holds the 320x200 picture here, so the renderer has to resize it.
    render_screen(testing::blank_text_screen(), font, image);
    EXPECT_EQ(image.width(), 720);
    EXPECT_EQ(image.height(), 400);
}

}  // namespace
}  // namespace display::pictures
