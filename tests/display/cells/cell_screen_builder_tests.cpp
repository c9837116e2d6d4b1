#include "display/cells/cell_screen_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "display/cells/nearest_colour.h"
#include "display/pictures/dac_colour_8bit.h"
#include "pc/vga_palettes.h"
#include "pc/vga_rom.h"
#include "test_screens.h"

namespace display::cells {
namespace {

using testing::put_cell;

const pc::VgaRom& rom() {
    static const pc::VgaRom loaded = [] {
        bbs::MessageResult<pc::VgaRom> load = pc::load_vga_rom(std::string(pc::kDefaultVgaRomPath));
        if (!load.ok()) throw std::runtime_error(load.error().text);
        return std::move(*load);
    }();
    return loaded;
}

Font8x8 rom_font() {
    return Font8x8(rom().bytes().subspan(rom().font_8x8_offset(), kFont8x8Bytes));
}

constexpr CellScreenOptions kRgb24{CellColours::Rgb24, false};
constexpr CellScreenOptions kNearest16{CellColours::Standard16, false};
constexpr CellScreenOptions kFollowsDac{CellColours::Standard16, true};

std::uint32_t rgb24(pc::DacColour colour) {
    const pictures::Rgb rgb = pictures::dac_to_rgb(colour);
    return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

// Text mode as the video BIOS leaves it: the EGA colours and the standard attribute mapping.
pc::VisibleState text_screen() {
    pc::VisibleState state;
    state.mode = pc::VideoMode::Text80x25;
    const auto ega = pc::ega_palette();
    std::copy(ega.begin(), ega.end(), state.dac.begin());
    state.text_colour_to_dac = pc::kTextColourToDac;
    for (int i = 0; i < kScreenCells; ++i)
        state.text[i * 2 + 1] = 0x07;
    return state;
}

// Mode 0x13 as the mode set leaves it: all black, the default palette.
pc::VisibleState graphics_screen() {
    pc::VisibleState state;
    state.mode = pc::VideoMode::Graphics320x200;
    state.dac = pc::vga_default_palette();
    state.text_colour_to_dac = pc::kIdentityColourToDac;
    return state;
}

// Dims every DAC entry as the palette fader does: each component times level / 63.
void dim(pc::VisibleState& state, int level) {
    for (pc::DacColour& c : state.dac) {
        c = pc::DacColour{static_cast<std::uint8_t>(c.red * level / 63),
                          static_cast<std::uint8_t>(c.green * level / 63),
                          static_cast<std::uint8_t>(c.blue * level / 63)};
    }
}

CellScreen built(const pc::VisibleState& state, CellScreenOptions options) {
    CellScreenBuilder builder(rom_font(), options);
    CellScreen screen;
    builder.build(state, screen);
    return screen;
}

// ---- Text mode ----

struct TextCase {
    std::string_view name;
    std::uint8_t attribute;
    bool blink_on;
    CellScreenOptions options;
    Cell expected;  // of the character 'A'
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextCells : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCells, AttributeGivesTheCellsColours) {
    const TextCase& c = GetParam();
    pc::VisibleState state = text_screen();
    state.blink_on = c.blink_on;
    put_cell(state, 7, 4, 'A', c.attribute);
    EXPECT_EQ(built(state, c.options).at(7, 4), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCells,
    ::testing::Values(
        TextCase{"yellow_on_blue_rgb", 0x1E, true, kRgb24, {'A', 0xFFFF55, 0x0000AA}},
        TextCase{"yellow_on_blue_nearest", 0x1E, true, kNearest16, {'A', 14, 1}},
        TextCase{"yellow_on_blue_follows", 0x1E, true, kFollowsDac, {'A', 14, 1}},
        TextCase{"brown_is_dac_20", 0x06, true, kRgb24, {'A', 0xAA5500, 0x000000}},
        TextCase{"blink_on_shows", 0x9E, true, kRgb24, {'A', 0xFFFF55, 0x0000AA}},
        TextCase{"blink_off_hides", 0x9E, false, kRgb24, {' ', 0x0000AA, 0x0000AA}},
        TextCase{"blink_off_hides_nearest", 0xCF, false, kNearest16, {' ', 4, 4}},
        TextCase{"no_blink_bit_ignores_phase", 0x1E, false, kNearest16, {'A', 14, 1}},
        TextCase{"background_is_bits_4_to_6", 0xF0, true, kFollowsDac, {'A', 0, 7}},
        TextCase{"same_colours_are_a_blank", 0x33, true, kRgb24, {' ', 0x00AAAA, 0x00AAAA}}));

TEST(TextCellsNormalised, InvisibleCharactersAreBlanks) {
    pc::VisibleState state = text_screen();
    put_cell(state, 1, 1, 0x00, 0x1F);
    put_cell(state, 2, 1, 0xFF, 0x1F);
    const CellScreen screen = built(state, kNearest16);
    EXPECT_EQ(screen.at(1, 1), (Cell{' ', 1, 1}));
    EXPECT_EQ(screen.at(2, 1), (Cell{' ', 1, 1}));
    EXPECT_EQ(screen.at(3, 1), (Cell{' ', 0, 0}));  // the rest: blanks, grey on black
}

// At half level, each colour model shows the fade its own way.
TEST(TextCellsFade, EachColourModelShowsTheDimmedDac) {
    pc::VisibleState state = text_screen();
    put_cell(state, 1, 1, 'A', 0x1F);
    dim(state, 32);
    const pc::DacColour white = state.dac[63];
    const pc::DacColour blue = state.dac[1];

    const CellScreen rgb = built(state, kRgb24);
    EXPECT_EQ(rgb.at(1, 1), (Cell{'A', rgb24(white), rgb24(blue)}));

    const CellScreen follows = built(state, kFollowsDac);
    EXPECT_EQ(follows.at(1, 1), (Cell{'A', 15, 1}));
    EXPECT_EQ(follows.palette[15], rgb24(white));
    EXPECT_EQ(follows.palette[1], rgb24(blue));
    EXPECT_EQ(follows.palette[6], rgb24(state.dac[20]));

    // White at half brightness is light grey; blue at half is nearer black than blue.
    const CellScreen nearest = built(state, kNearest16);
    EXPECT_EQ(nearest.at(1, 1), (Cell{'A', 7, 0}));
    EXPECT_EQ(nearest.palette, kStandardColours);
}

TEST(TextCellsFade, AtLevelZeroEverythingIsBlack) {
    pc::VisibleState state = text_screen();
    put_cell(state, 1, 1, 'A', 0x1F);
    dim(state, 0);
    for (const auto options : {kRgb24, kNearest16}) {
        const CellScreen screen = built(state, options);
        EXPECT_EQ(screen.at(1, 1), (Cell{' ', 0, 0}));
    }
}

TEST(Cursor, FollowsTheStateAndBlinksInTextModeOnly) {
    pc::VisibleState state = text_screen();
    state.cursor_column = 12;
    state.cursor_row = 9;
    CellScreen screen = built(state, kRgb24);
    EXPECT_EQ(screen.cursor_column, 12);
    EXPECT_EQ(screen.cursor_row, 9);
    EXPECT_TRUE(screen.cursor_visible);
    state.blink_on = false;
    EXPECT_FALSE(built(state, kRgb24).cursor_visible);

    pc::VisibleState graphics = graphics_screen();
    graphics.blink_on = true;
    EXPECT_FALSE(built(graphics, kRgb24).cursor_visible);
}

// ---- Mode 0x13 ----

void put_pixel(pc::VisibleState& state, int x, int y, std::uint8_t value) {
    state.graphics[y * pc::kGraphicsWidth + x] = value;
}

// As the wave scroller draws a character: two cleared rows above, the 8 x 8 shape in its colour
// on 0, two cleared rows below (those on the screen).
void draw_glyph(pc::VisibleState& state, std::uint8_t code, int x, int y, std::uint8_t colour) {
    const auto shape = rom().glyph_8x8(code);
    for (int r = std::max(-2, -y); r < std::min(10, pc::kGraphicsHeight - y); ++r) {
        for (int c = 0; c < 8; ++c) {
            const bool lit = r >= 0 && r < 8 && (shape[r] & (0x80 >> c)) != 0;
            put_pixel(state, x + c, y + r, lit ? colour : 0);
        }
    }
}

int non_blank_cells(const CellScreen& screen) {
    return static_cast<int>(std::ranges::count_if(
        screen.cells, [](const Cell& cell) { return cell.character != ' '; }));
}

struct GlyphCase {
    std::uint8_t code;
    int x, y;
    std::uint8_t colour;    // pixel value
    std::uint8_t standard;  // its Standard16 colour
    int column, row;        // where it is shown
    friend void PrintTo(const GlyphCase& c, std::ostream* os) {
        *os << "code " << int{c.code} << " at " << c.x << "," << c.y;
    }
};

class GlyphCells : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphCells, RomCharacterShowsAsItselfAtTheNearestCell) {
    const GlyphCase& c = GetParam();
    pc::VisibleState state = graphics_screen();
    draw_glyph(state, c.code, c.x, c.y, c.colour);

    const CellScreen rgb = built(state, kRgb24);
    EXPECT_EQ(rgb.at(c.column, c.row), (Cell{c.code, rgb24(state.dac[c.colour]), 0}));
    EXPECT_EQ(non_blank_cells(rgb), 1);

    const CellScreen nearest = built(state, kNearest16);
    EXPECT_EQ(nearest.at(c.column, c.row), (Cell{c.code, c.standard, 0}));
    EXPECT_EQ(non_blank_cells(nearest), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphCells,
    ::testing::Values(GlyphCase{'C', 96, 15, 18, 8, 25, 3},     // y 15 is nearer row 3 than 2
                      GlyphCase{'A', 8, 16, 40, 12, 3, 3},      // on a cell row
                      GlyphCase{'W', 304, 20, 66, 14, 77, 4},   // 20 / 8 = 2.5 rounds up
                      GlyphCase{'!', 16, 125, 3, 3, 5, 17},     // the lower line's top
                      GlyphCase{'Q', 160, 182, 4, 4, 41, 24},   // its bottom; Q has a tail
                      GlyphCase{'a', 40, 61, 30, 15, 11, 9},    // two blank top rows
                      GlyphCase{'-', 200, 99, 50, 10, 51, 13},  // one lit row, three blank above
                      GlyphCase{'B', 0, 0, 15, 15, 1, 1},       // the corner, nothing above
                      GlyphCase{'Z', 312, 192, 9, 9, 79, 25}    // the other corner, nothing below
                      ));

TEST(GlyphCellsStacked, CharactersTouchingOneAnotherAreEachRecognised) {
    pc::VisibleState state = graphics_screen();
    const std::string_view lines[] = {"HI", "OK", "WE"};
    for (int line = 0; line < 3; ++line) {
        for (int i = 0; i < 2; ++i) {
            const auto shape = rom().glyph_8x8(static_cast<std::uint8_t>(lines[line][i]));
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    if (shape[r] & (0x80 >> c))
                        put_pixel(state, 80 + 8 * i + c, 43 + 8 * line + r, 20);
        }
    }
    const CellScreen screen = built(state, kRgb24);
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(screen.at(21, 6 + line).character, lines[line][0]) << line;
        EXPECT_EQ(screen.at(23, 6 + line).character, lines[line][1]) << line;
    }
    EXPECT_EQ(non_blank_cells(screen), 6);
}

// The scroller's drawing: its sine table and its two lines, column i at x = 8 i.
class WaveScrollerPicture {
  public:
    WaveScrollerPicture() {
        for (int i = 0; i < 256; ++i)
            wave_[i] = static_cast<std::uint8_t>(
                40 + std::lround(25 * std::sin(i * 6 * std::numbers::pi / 255)));
    }
    void draw_frame(pc::VisibleState& state, std::uint8_t frame) const {
        for (int i = 1; i <= 38; ++i) {
            const int y = wave_[(2 * i + frame) % 255];
            const auto colour = static_cast<std::uint8_t>(wave_[(i + frame) % 255] % 64 + 3);
            draw_glyph(state, static_cast<std::uint8_t>(kTop[i - 1]), 8 * i, y, colour);
            draw_glyph(state, static_cast<std::uint8_t>(kBottom[i - 1]), 8 * i, y + 110, colour);
        }
    }
    static constexpr std::string_view kTop = "            C A L L  N O W !          ";
    static constexpr std::string_view kBottom = " T H E  Q U I L L M O O R   B B S       ";

  private:
    std::array<std::uint8_t, 256> wave_{};
};

// The characters of rows first to last, read column by column from the left.
std::string column_text(const CellScreen& screen, int first_row, int last_row) {
    std::string text;
    for (int column = 1; column <= pc::kTextColumns; ++column)
        for (int row = first_row; row <= last_row; ++row)
            if (screen.at(column, row).character != ' ')
                text += static_cast<char>(screen.at(column, row).character);
    return text;
}

// Every frame of a whole turn of the frame counter, drawn over the one before as the scroller does.
TEST(WaveScrollerCells, BothLinesReadAsTextInEveryFrame) {
    pc::VisibleState state = graphics_screen();
    const WaveScrollerPicture picture;
    for (const auto options : {kRgb24, kNearest16, kFollowsDac}) {
        CellScreenBuilder builder(rom_font(), options);
        CellScreen screen;
        for (int frame = 0; frame < 256; ++frame) {
            picture.draw_frame(state, static_cast<std::uint8_t>(frame));
            builder.build(state, screen);
            ASSERT_EQ(column_text(screen, 1, 12), "CALLNOW!") << "frame " << frame;
            ASSERT_EQ(column_text(screen, 13, 25), "THEQUILLMOORBBS") << "frame " << frame;
        }
    }
}

TEST(WaveScrollerCells, EachColumnShowsItsColour) {
    pc::VisibleState state = graphics_screen();
    WaveScrollerPicture().draw_frame(state, 0);
    const CellScreen screen = built(state, kRgb24);
    // Column 13 ('C') takes colour entry 13 of the wave: 40 + round(25 sin(78 pi / 255)) = 60.
    const std::uint32_t expected = rgb24(state.dac[60 % 64 + 3]);
    int found = 0;
    for (int row = 1; row <= 12; ++row) {
        const Cell& cell = screen.at(2 * 13 + 1, row);
        if (cell.character == ' ') continue;
        EXPECT_EQ(cell.foreground, expected) << row;
        ++found;
    }
    EXPECT_EQ(found, 1);
}

// ---- What is not a character ----

TEST(BlockCells, ATwoColouredCharacterFallsBackToHalfBlocks) {
    pc::VisibleState state = graphics_screen();
    draw_glyph(state, 0xDB, 24, 16, 40);  // a solid 8 x 8 square
    for (int x = 24; x < 32; ++x)
        for (int y = 20; y < 24; ++y)
            put_pixel(state, x, y, 41);  // its lower half in another colour
    const CellScreen screen = built(state, kRgb24);
    const Cell expected{0xDF, rgb24(state.dac[40]), rgb24(state.dac[41])};
    EXPECT_EQ(screen.at(7, 3), expected);
    EXPECT_EQ(screen.at(8, 3), expected);
    EXPECT_EQ(non_blank_cells(screen), 2);
}

TEST(BlockCells, DominantColoursOfTheUpperAndLowerHalves) {
    pc::VisibleState state = graphics_screen();
    // Cell (3, 2): pixels 8-11, rows 8-15. Upper half mostly 50 with two pixels of 51; lower half
    // black but for its last row.
    for (int x = 8; x < 12; ++x)
        for (int y = 8; y < 12; ++y)
            put_pixel(state, x, y, 50);
    put_pixel(state, 9, 9, 51);
    put_pixel(state, 10, 10, 51);
    for (int x = 8; x < 12; ++x)
        put_pixel(state, x, 15, 15);
    EXPECT_EQ(built(state, kRgb24).at(3, 2), (Cell{0xDF, rgb24(state.dac[50]), 0}));
}

// A bright lower half over a dark upper one cannot be a Standard16 background: it takes the
// foreground of a lower half block.
TEST(BlockCells, BrightLowerHalvesAreLowerHalfBlocksInStandard16) {
    pc::VisibleState state = graphics_screen();
    for (int x = 8; x < 12; ++x)
        for (int y = 12; y < 16; ++y)
            put_pixel(state, x, y, 15);
    EXPECT_EQ(built(state, kNearest16).at(3, 2), (Cell{0xDC, 15, 0}));
    EXPECT_EQ(built(state, kRgb24).at(3, 2), (Cell{0xDF, 0, 0xFFFFFF}));
}

// The scroller's closing fade fills the screen with 7 and fades it in.
TEST(BlockCells, AUniformFieldShowsAsAFieldOfItsColour) {
    pc::VisibleState state = graphics_screen();
    state.graphics.fill(7);
    dim(state, 40);
    const std::uint32_t grey = rgb24(state.dac[7]);
    const struct {
        CellScreenOptions options;
        Cell expected;
    } cases[] = {{kRgb24, {' ', grey, grey}}, {kFollowsDac, {' ', 7, 7}}};
    for (const auto& c : cases) {
        const CellScreen screen = built(state, c.options);
        for (const Cell& cell : screen.cells)
            ASSERT_EQ(cell, c.expected);
    }
    EXPECT_EQ(built(state, kFollowsDac).palette[7], grey);
    // Nearest of the standard colours: dark grey, which is no background, in full blocks.
    const CellScreen nearest = built(state, kNearest16);
    for (const Cell& cell : nearest.cells)
        ASSERT_EQ(cell, (Cell{0xDB, 8, 7}));
}

TEST(BlockCells, AFieldOfABrightColourIsFullBlocksInStandard16) {
    pc::VisibleState state = graphics_screen();
    state.graphics.fill(15);
    const CellScreen screen = built(state, kNearest16);
    for (const Cell& cell : screen.cells)
        ASSERT_EQ(cell, (Cell{0xDB, 15, 7}));
}

}  // namespace
}  // namespace display::cells
