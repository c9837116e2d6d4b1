/*
 * Draws text screens with made-up fonts and checks the pixels, without needing a real ROM. Most
 * tests put one cell on a blank screen, call render_text and read that cell back as sixteen
 * strings of F for foreground and b for background. A uniform font has the same row byte in every
 * line, so one string repeated sixteen times describes the cell. The colour tests read single
 * pixels instead, and the rounding test at the end checks dac_to_8bit with literal numbers.
 */
#include "display/pictures/text_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/pictures/dac_colour_8bit.h"
#include "test_screens.h"

namespace display::pictures {
namespace {

using testing::blank_text_screen;
using testing::cell_picture;
using testing::put_cell;
using testing::repeated_lines;
using testing::uniform_font;

// In blank_text_screen, text colour n shows DAC entry map[n], which is grey (entry mod 64).
Rgb grey(std::uint8_t level) {
    // The greys come from dac_to_8bit itself, so tests that use them say nothing about the
    // scaling; DacRounding covers that.
    return Rgb{dac_to_8bit(level), dac_to_8bit(level), dac_to_8bit(level)};
}
const Rgb kWhite = grey(63);   // colour 15, DAC entry 63
const Rgb kYellow = grey(62);  // colour 14, DAC entry 62
const Rgb kBlue = grey(1);     // colour 1
const Rgb kBlack = grey(0);

TEST(TextRendererSize, IsEightyCellsOfNineByTwentyFiveOfSixteen) {
    const auto font = uniform_font(0x00);
    RgbImage image;
    render_text(blank_text_screen(), font, image);
    EXPECT_EQ(image.width(), 720);
    EXPECT_EQ(image.height(), 400);
}

struct NinthColumnCase {
    std::uint8_t character;
    // The highest bit is the leftmost pixel: 0x81 lights the first and the eighth column.
    std::uint8_t shape_row;
    std::string line;
    friend void PrintTo(const NinthColumnCase& c, std::ostream* os) {
        *os << "code " << std::hex << int{c.character} << " row " << int{c.shape_row};
    }
};

class TextRendererNinthColumn : public ::testing::TestWithParam<NinthColumnCase> {};

TEST_P(TextRendererNinthColumn, RepeatsTheEighthOnlyForLineGraphics) {
    const auto& c = GetParam();
    const auto font = uniform_font(c.shape_row);
    pc::VisibleState state = blank_text_screen();
    // 0x1E is colour 14 on colour 1, which the blank screen shows as kYellow on kBlue.
    put_cell(state, 7, 4, c.character, 0x1E);
    RgbImage image;
    render_text(state, font, image);
    EXPECT_EQ(cell_picture(image, 7, 4, kYellow, kBlue), repeated_lines(c.line, 16));
}

// Codes 0xC0 to 0xDF copy the eighth column into the ninth. With row 0x81 the ninth is lit, with
// 0x80 it stays background, so it is a copy and not simply set. Code 0x41 with row 0x01 has its
// eighth column lit and still a blank ninth.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRendererNinthColumn,
    ::testing::Values(NinthColumnCase{0xBF, 0xFF, "FFFFFFFFb"},  // just below the range
                      NinthColumnCase{0xC0, 0xFF, "FFFFFFFFF"},  // first of the range
                      NinthColumnCase{0xC4, 0x81, "FbbbbbbFF"},  // horizontal line
                      NinthColumnCase{0xC4, 0x80, "Fbbbbbbbb"},  // eighth column clear
                      NinthColumnCase{0xDF, 0xFF, "FFFFFFFFF"},  // last of the range
                      NinthColumnCase{0xE0, 0xFF, "FFFFFFFFb"},  // just above the range
                      NinthColumnCase{0xB3, 0x18, "bbbFFbbbb"},
                      NinthColumnCase{0x41, 0x01, "bbbbbbbFb"}));

TEST(TextRendererShapes, TakesEachRowOfTheCharactersOwnShape) {
    // A font is 16 bytes per character in code order, so the shape of code c starts at c * 16. The
    // braces zero the rest, which leaves the other characters empty.
    std::array<std::uint8_t, kFont8x16Bytes> font{};
    const std::uint8_t shape[16] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                    0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
    std::copy(std::begin(shape), std::end(shape), font.begin() + 0x41 * 16);
    font[0x42 * 16] = 0xFF;  // the neighbouring shapes must not leak in
    // Bytes 1039 and 1056 border the shape at 1040 to 1055, so a start one row off would show a
    // full line.
    font[0x40 * 16 + 15] = 0xFF;
    pc::VisibleState state = blank_text_screen();
    put_cell(state, 1, 1, 0x41, 0x0F);
    RgbImage image;
    render_text(state, font, image);
    const std::vector<std::string> expected = {"bbbbbbbbb", "bbbbbbbbb", "bbbFbbbbb", "bbFFFbbbb",
                                               "bFFbFFbbb", "FFbbbFFbb", "FFbbbFFbb", "FFFFFFFbb",
                                               "FFbbbFFbb", "FFbbbFFbb", "FFbbbFFbb", "FFbbbFFbb",
                                               "bbbbbbbbb", "bbbbbbbbb", "bbbbbbbbb", "bbbbbbbbb"};
    EXPECT_EQ(cell_picture(image, 1, 1, kWhite, kBlack), expected);
}

struct BlinkCase {
    std::uint8_t attribute;
    // The blink phase belongs to the whole screen; bit 7 of the attribute decides whether a cell
    // follows it.
    bool blink_on;
    std::string line;
    friend void PrintTo(const BlinkCase& c, std::ostream* os) {
        *os << "attribute " << std::hex << int{c.attribute} << (c.blink_on ? " on" : " off");
    }
};

class TextRendererBlink : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(TextRendererBlink, ShowsBlinkingForegroundOnlyInTheOnPhase) {
    const auto& c = GetParam();
    // 0xF0 lights the left four columns only, so a visible cell shows both colours.
    const auto font = uniform_font(0xF0);
    pc::VisibleState state = blank_text_screen();
    state.blink_on = c.blink_on;
    put_cell(state, 40, 12, 0x41, c.attribute);
    RgbImage image;
    render_text(state, font, image);
    EXPECT_EQ(cell_picture(image, 40, 12, kWhite, kBlue), repeated_lines(c.line, 16));
}

// 0x9F and 0x1F both mean white on blue, since bit 7 is blink and not part of the background: 0x9F
// uses background 1, not 9. In the off phase 0x9F shows background alone, while 0x1F looks the
// same in both phases.
INSTANTIATE_TEST_SUITE_P(Cases, TextRendererBlink,
                         ::testing::Values(BlinkCase{0x9F, true, "FFFFbbbbb"},
                                           BlinkCase{0x9F, false, "bbbbbbbbb"},
                                           BlinkCase{0x1F, true, "FFFFbbbbb"},
                                           BlinkCase{0x1F, false, "FFFFbbbbb"}));

struct CursorCase {
    bool blink_on;
    std::uint8_t attribute;
    std::uint8_t cursor_column;
    std::uint8_t cursor_row;
    bool drawn;
    friend void PrintTo(const CursorCase& c, std::ostream* os) {
        *os << "attribute " << std::hex << int{c.attribute} << (c.blink_on ? " on" : " off")
            << " at " << std::dec << int{c.cursor_column} << "," << int{c.cursor_row};
    }
};

class TextRendererCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(TextRendererCursor, IsAnUnderlineInTheLastTwoLinesDuringTheOnPhase) {
    const auto& c = GetParam();
    // An empty font means that any foreground pixel in the cell comes from the cursor.
    const auto font = uniform_font(0x00);
    pc::VisibleState state = blank_text_screen();
    state.blink_on = c.blink_on;
    state.cursor_column = c.cursor_column;
    state.cursor_row = c.cursor_row;
    // The cell stays at 5,3 even when the cursor is elsewhere. The cursor takes the foreground of
    // this attribute, white here.
    put_cell(state, 5, 3, ' ', c.attribute);
    RgbImage image;
    render_text(state, font, image);
    std::vector<std::string> expected = repeated_lines("bbbbbbbbb", 16);
    // Lines count from 0, so these are the last two of sixteen. The cursor spans all nine columns
    // whatever the character is.
    if (c.drawn) expected[14] = expected[15] = "FFFFFFFFF";
    EXPECT_EQ(cell_picture(image, 5, 3, kWhite, kBlue), expected);
}

// The third case shows that a blinking attribute does not hide the cursor in the on phase. The
// last two move the cursor one column right and one row down, and the cell at 5,3 must then stay
// plain.
INSTANTIATE_TEST_SUITE_P(Cases, TextRendererCursor,
                         ::testing::Values(CursorCase{true, 0x1F, 5, 3, true},
                                           CursorCase{false, 0x1F, 5, 3, false},
                                           CursorCase{true, 0x9F, 5, 3, true},
                                           CursorCase{true, 0x1F, 6, 3, false},
                                           CursorCase{true, 0x1F, 5, 4, false}));

TEST(TextRendererCursor, OutsideTheScreenDrawsNothing) {
    const auto font = uniform_font(0x00);
    const pc::VisibleState plain = blank_text_screen();
    RgbImage expected;
    render_text(plain, font, expected);
    // Cursor positions count from 1, so 0 lies just before the screen and 81 or 26 just past it;
    // 255 is the largest value a byte holds. Without a column check, 81,1 would give cell index 80
    // and put the cursor at the start of row 2.
    for (auto [column, row] : {std::pair{0, 1}, {1, 0}, {81, 1}, {1, 26}, {255, 255}}) {
        pc::VisibleState state = plain;
        put_cell(state, 80, 25, ' ', 0x00);
        state.cursor_column = static_cast<std::uint8_t>(column);
        state.cursor_row = static_cast<std::uint8_t>(row);
        RgbImage image;
        render_text(state, font, image);
        EXPECT_TRUE(std::equal(image.bytes(), image.bytes() + 720 * 400 * 3, expected.bytes()))
            << column << "," << row;
    }
}

struct ColourCase {
    std::uint8_t attribute;
    Rgb foreground;
    Rgb background;
    friend void PrintTo(const ColourCase& c, std::ostream* os) {
        *os << "attribute " << std::hex << int{c.attribute};
    }
};

class TextRendererColours : public ::testing::TestWithParam<ColourCase> {};

// Colours go through the attribute controller's mapping, then the DAC.
TEST_P(TextRendererColours, MapAttributeColoursThroughThePaletteRegistersAndTheDac) {
    const auto& c = GetParam();
    const auto font = uniform_font(0xF0);
    pc::VisibleState state = blank_text_screen();
    state.dac[1] = pc::DacColour{0, 0, 42};
    state.dac[6] = pc::DacColour{1, 2, 3};  // colour 6 shows entry 20, never this one
    state.dac[20] = pc::DacColour{42, 21, 0};
    state.dac[62] = pc::DacColour{63, 63, 21};
    state.dac[7] = pc::DacColour{42, 42, 42};
    state.dac[63] = pc::DacColour{63, 63, 63};
    state.dac[200] = pc::DacColour{63, 0, 0};
    // The mapping is part of the screen state, so a renderer with a fixed colour table would fail
    // the case for colour 9.
    state.text_colour_to_dac[9] = 200;
    put_cell(state, 2, 2, 0x41, c.attribute);
    RgbImage image;
    render_text(state, font, image);
    EXPECT_EQ(image.at(9 + 0, 16 + 5), c.foreground);
    EXPECT_EQ(image.at(9 + 7, 16 + 5), c.background);
}

// Bits 4 to 6 give the background: 0xE1 has background 6, which shows entry 20, and foreground 1.
// That case expects to see its foreground although it blinks, so blank_text_screen has to start in
// the on phase.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRendererColours,
    ::testing::Values(ColourCase{0x16, {170, 85, 0}, {0, 0, 170}},
                      ColourCase{0x6E, {255, 255, 85}, {170, 85, 0}},
                      ColourCase{0xE1, {0, 0, 170}, {170, 85, 0}},         // bit 7 blinks
                      ColourCase{0xF7, {170, 170, 170}, {170, 170, 170}},  // background 7, not 15
                      ColourCase{0x19, {255, 0, 0}, {0, 0, 170}}));        // remapped colour 9

struct RoundingCase {
    std::uint8_t six_bit;
    std::uint8_t eight_bit;
    friend void PrintTo(const RoundingCase& c, std::ostream* os) {
        *os << int{c.six_bit} << " to " << int{c.eight_bit};
    }
};

class DacRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(DacRounding, ScalesSixBitsToEightRoundedToTheNearest) {
    EXPECT_EQ(dac_to_8bit(GetParam().six_bit), GetParam().eight_bit);
}

// The exact value is v * 255 / 63. 32 gives 129.5 and 62 gives 250.95, so these two would come out
// one too low if the result were cut off instead of rounded. A plain shift by two bits would turn
// 63 into 252.
INSTANTIATE_TEST_SUITE_P(Cases, DacRounding,
                         ::testing::Values(RoundingCase{0, 0}, RoundingCase{1, 4},
                                           RoundingCase{2, 8}, RoundingCase{21, 85},
                                           RoundingCase{31, 125}, RoundingCase{32, 130},
                                           RoundingCase{42, 170}, RoundingCase{62, 251},
                                           RoundingCase{63, 255}));

}  // namespace
}  // namespace display::pictures
