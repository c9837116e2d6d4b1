#include "display/pictures/rom_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/pictures/dac_colour_8bit.h"
#include "display/pictures/text_renderer.h"
#include "pc/vga_rom.h"
#include "test_screens.h"

namespace display::pictures {
namespace {

struct RomGlyphCase {
    std::uint8_t character;
    std::vector<std::string> picture;
    friend void PrintTo(const RomGlyphCase& c, std::ostream* os) {
        *os << "code " << std::hex << int{c.character};
    }
};

class RomFontRendering : public ::testing::TestWithParam<RomGlyphCase> {};

// The installed VGA BIOS's shapes, drawn in white on black, ninth column included.
TEST_P(RomFontRendering, DrawsTheRomsShapes) {
    const bbs::MessageResult<pc::VgaRom> load =
        pc::load_vga_rom(std::string(pc::kDefaultVgaRomPath));
    ASSERT_TRUE(load.ok()) << load.error().text;
    const auto font = font_8x16_of(*load);
    pc::VisibleState state = testing::blank_text_screen();
    testing::put_cell(state, 3, 3, GetParam().character, 0x0F);
    RgbImage image;
    render_text(state, font, image);
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    EXPECT_EQ(testing::cell_picture(image, 3, 3, white, black), GetParam().picture);
}

const std::string kBlank = "bbbbbbbbb";

INSTANTIATE_TEST_SUITE_P(
    Cases, RomFontRendering,
    ::testing::Values(
        RomGlyphCase{'A',
                     {kBlank, kBlank, "bbbFbbbbb", "bbFFFbbbb", "bFFbFFbbb", "FFbbbFFbb",
                      "FFbbbFFbb", "FFFFFFFbb", "FFbbbFFbb", "FFbbbFFbb", "FFbbbFFbb", "FFbbbFFbb",
                      kBlank, kBlank, kBlank, kBlank}},
        RomGlyphCase{0xC4,  // horizontal line: joins the next cell
                     {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, "FFFFFFFFF", kBlank,
                      kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank}},
        RomGlyphCase{0xDB, std::vector<std::string>(16, "FFFFFFFFF")},  // full block
        RomGlyphCase{0xB3, std::vector<std::string>(16, "bbbFFbbbb")},  // vertical line
        RomGlyphCase{0xB0,
                     {"bbbFbbbFb", "bFbbbFbbb", "bbbFbbbFb", "bFbbbFbbb", "bbbFbbbFb", "bFbbbFbbb",
                      "bbbFbbbFb", "bFbbbFbbb", "bbbFbbbFb", "bFbbbFbbb", "bbbFbbbFb", "bFbbbFbbb",
                      "bbbFbbbFb", "bFbbbFbbb", "bbbFbbbFb",
                      "bFbbbFbbb"}}));  // light shade: no ninth column below C0

}  // namespace
}  // namespace display::pictures
