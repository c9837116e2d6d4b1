// The text screen as an ASCII caller's lines: what settles is written once, as it shows, from
// column 1; what moves is never written; screens are set apart by an empty line; a graphics screen
// is one line; and whatever the screen holds, the bytes are printable ASCII and CR LF only.

#include "display/terminal/plain/plain_text_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace display::terminal::plain {
namespace {

constexpr std::uint64_t kFrameUs = 14'286;  // a retrace at 70 Hz

// A screen of blanks in light grey on black, with the 16 text colours as distinct DAC colours.
pc::VisibleState blank_screen() {
    pc::VisibleState state;
    for (int cell = 0; cell < pc::kTextColumns * pc::kTextRows; ++cell) {
        state.text[static_cast<std::size_t>(cell * 2)] = ' ';
        state.text[static_cast<std::size_t>(cell * 2 + 1)] = 0x07;
    }
    for (std::uint8_t n = 0; n < 16; ++n) {
        state.text_colour_to_dac[n] = n;
        state.dac[n] = {static_cast<std::uint8_t>(n * 4), static_cast<std::uint8_t>(n * 3),
                        static_cast<std::uint8_t>(n * 2)};
    }
    return state;
}

// Writes text at (column, row), both from 1, in one attribute.
void put(pc::VisibleState& state, int column, int row, std::string_view text,
         std::uint8_t attribute = 0x07) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto at =
            static_cast<std::size_t>(((row - 1) * pc::kTextColumns + column - 1) * 2) + i * 2;
        state.text[at] = static_cast<std::uint8_t>(text[i]);
        state.text[at + 1] = attribute;
    }
}

// Shows `state` for `frames` retraces from `from_us` on; what was written meanwhile.
std::string show(PlainTextScreen& screen, pc::VisibleState state, std::uint64_t& now_us,
                 int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        state.time_us = now_us;
        screen.take(state, out);
        now_us += kFrameUs;
    }
    return out;
}

// The frames from a row's first showing to the one at which it has stood kSettleUs.
constexpr int kSettleFrames = static_cast<int>((kSettleUs + kFrameUs - 1) / kFrameUs) + 1;

TEST(PlainTextScreen, WritesASettledRowOnceAsItShowsFromColumnOne) {
    PlainTextScreen screen;
    pc::VisibleState state = blank_screen();
    put(state, 2, 2, "80386 Detected");
    put(state, 1, 4, " Hi Folks!!!!!!     ", 0x04);
    std::uint64_t now_us = 0;
    EXPECT_EQ(show(screen, state, now_us, kSettleFrames - 1), "") << "before it settled";
    EXPECT_EQ(show(screen, state, now_us, 1), " 80386 Detected\r\n Hi Folks!!!!!!\r\n");
    EXPECT_EQ(show(screen, state, now_us, 100), "") << "written once";
}

TEST(PlainTextScreen, ShowsACellAsItsAsciiLookAlikeOrABlankWhereItIsHidden) {
    struct Case {
        std::uint8_t character;
        std::uint8_t attribute;
        char shown;
    };
    const Case cases[] = {
        {'A', 0x07, 'A'},  {'~', 0x1E, '~'},  {'!', 0x8C, '!'},  // blinking is shown too
        {0xDB, 0x07, '#'}, {0xB0, 0x03, '.'}, {0xB2, 0x03, '#'}, {0xC4, 0x3B, '-'},
        {0xB3, 0x30, '|'}, {0xDA, 0x30, '+'}, {0x82, 0x07, 'e'},  // a picture's cells, a letter
        {0x00, 0x07, ' '}, {0xFF, 0x07, ' '}, {0x1B, 0x07, '<'}, {0x0D, 0x07, 'd'},
        {0x7F, 0x07, '^'},                     // never a control byte
        {'A', 0x11, ' '},  {0xDB, 0x33, ' '},  // blue on blue, cyan on cyan
        {'A', 0x80, ' '},                      // black on black, blinking
    };
    for (const Case& c : cases) {
        PlainTextScreen screen;
        pc::VisibleState state = blank_screen();
        put(state, 1, 1, "[");
        put(state, 2, 1, std::string(1, static_cast<char>(c.character)), c.attribute);
        put(state, 3, 1, "]");
        std::uint64_t now_us = 0;
        EXPECT_EQ(show(screen, state, now_us, kSettleFrames), std::string("[") + c.shown + "]\r\n")
            << "character " << int(c.character) << " attribute " << int(c.attribute);
    }
}

// A terminal that wraps on writing its last column would put an empty line after a row of 80.
TEST(PlainTextScreen, WritesNoRowWiderThan79Columns) {
    PlainTextScreen screen;
    pc::VisibleState state = blank_screen();
    put(state, 1, 1, std::string(80, '.'));
    put(state, 80, 2, "x");
    put(state, 79, 3, "yz");
    std::uint64_t now_us = 0;
    EXPECT_EQ(show(screen, state, now_us, kSettleFrames),
              std::string(79, '.') + "\r\n" + std::string(78, ' ') + "y\r\n");
}

TEST(PlainTextScreen, ShowsAColourFadedToItsBackgroundAsBlank) {
    PlainTextScreen screen;
    pc::VisibleState state = blank_screen();
    put(state, 1, 1, "seen", 0x0C);
    put(state, 1, 2, "faded", 0x09);
    state.dac[9] = state.dac[0];
    std::uint64_t now_us = 0;
    EXPECT_EQ(show(screen, state, now_us, kSettleFrames), "seen\r\n");
}

TEST(PlainTextScreen, NeverWritesARowThatMovesEvenOnceItStops) {
    PlainTextScreen screen;
    pc::VisibleState state = blank_screen();
    put(state, 28, 23, "Press any key to Continue", 0x09);
    std::uint64_t now_us = 0;
    std::string out;
    // A banner: one character more enters at the right every frame, and all move left.
    const std::string banner = "The Quillmoor BBS";
    for (std::size_t shown = 1; shown <= banner.size(); ++shown) {
        put(state, static_cast<int>(81 - shown), 24, banner.substr(0, shown), 0x0E);
        out += show(screen, state, now_us, 1);
    }
    out += show(screen, state, now_us, 5 * kSettleFrames);  // the banner stands still
    EXPECT_EQ(out, std::string(27, ' ') + "Press any key to Continue\r\n");
}

// What a banner stopped after a single pass leaves behind as the screen fades away is no text;
// a text that comes later onto a still screen is, and so is the screen's own text while it fades.
// A row that comes after the screen's first frame (what a banner stopped after one pass leaves) is
// held until it leaves the screen, and written then only where the colours held still: a screen
// that fades away takes it with it, even when it stood still a while before the fade.
TEST(PlainTextScreen, WritesALateRowOnlyWhereTheColoursHeldStillUntilItLeft) {
    struct Case {
        const char* name;
        int fading_frames;  // after the still frames, before the screen is cleared
        bool to_graphics;   // the screen ends with a switch to graphics, not a clear
        std::string expected;
    };
    const Case cases[] = {
        {"StillScreenCleared", 0, false, "first\r\n" + std::string(77, ' ') + "TT\r\n"},
        {"StillScreenToGraphics", 0, true,
         "first\r\n" + std::string(77, ' ') + "TT\r\n\r\n" + std::string(kGraphicsLine) + "\r\n"},
        {"FadingScreen", 20, false, "first\r\n"},
        {"FadingScreenToGraphics", 20, true, "first\r\n\r\n" + std::string(kGraphicsLine) + "\r\n"},
    };
    for (const Case& c : cases) {
        PlainTextScreen screen;
        std::uint64_t now_us = 0;
        pc::VisibleState state = blank_screen();
        put(state, 1, 1, "first");
        std::string out = show(screen, state, now_us, 1);  // the screen's first frame
        put(state, 78, 24, "TT", 0x0E);
        out += show(screen, state, now_us, 3 * kSettleFrames);
        for (int frame = 0; frame < c.fading_frames; ++frame) {
            state.dac[7].red = static_cast<std::uint8_t>(state.dac[7].red - 1);
            out += show(screen, state, now_us, 1);
        }
        pc::VisibleState next = blank_screen();
        if (c.to_graphics) next.mode = pc::VideoMode::Graphics320x200;
        out += show(screen, next, now_us, 3);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(PlainTextScreen, SetsScreensApartAndSaysAGraphicsScreenInOneLine) {
    PlainTextScreen screen;
    std::uint64_t now_us = 0;
    pc::VisibleState first = blank_screen();
    put(first, 1, 1, "one");
    std::string out = show(screen, first, now_us, kSettleFrames);
    // Fading out: the written row is not written again as its colour goes.
    first.dac[7] = {10, 10, 10};
    out += show(screen, first, now_us, kSettleFrames);
    out += show(screen, blank_screen(), now_us, 3);
    pc::VisibleState second = blank_screen();
    put(second, 1, 1, "one");
    out += show(screen, second, now_us, kSettleFrames);
    pc::VisibleState graphics = blank_screen();
    graphics.mode = pc::VideoMode::Graphics320x200;
    out += show(screen, graphics, now_us, 50);
    pc::VisibleState closing = blank_screen();
    put(closing, 15, 12, "closing");
    out += show(screen, closing, now_us, kSettleFrames);
    EXPECT_EQ(out, "one\r\n\r\none\r\n\r\n" + std::string(kGraphicsLine) + "\r\n\r\n" +
                       std::string(14, ' ') + "closing\r\n");
}

TEST(PlainTextScreen, FinishWritesWhatStillSettlesAndThenThePartingLine) {
    struct Case {
        const char* parting_line;
        bool written_before;
        std::string expected;
    };
    const Case cases[] = {
        {"", false, "last\r\n"},
        {"Your time is up", false, "last\r\n\r\nYour time is up\r\n"},
        {"Your time is up", true, "\r\nYour time is up\r\n"},
    };
    for (const Case& c : cases) {
        PlainTextScreen screen;
        pc::VisibleState state = blank_screen();
        put(state, 1, 1, "last");
        std::uint64_t now_us = 0;
        std::string out;
        if (c.written_before) {
            out = show(screen, state, now_us, kSettleFrames);
            EXPECT_EQ(out, "last\r\n");
            out.clear();
        }
        state.time_us = now_us;
        screen.finish(state, c.parting_line, out);
        EXPECT_EQ(out, c.expected) << c.parting_line;
    }
}

TEST(PlainTextScreen, WritesOnlyPrintableAsciiAndCrLfWhateverTheScreenHolds) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> byte(0, 255);
    PlainTextScreen screen;
    std::uint64_t now_us = 0;
    std::string out;
    pc::VisibleState state = blank_screen();
    for (int frame = 0; frame < 2000; ++frame) {
        // Every few frames whole screens of random cells, which then stand long enough to settle;
        // sometimes the DAC changes too, and sometimes the mode.
        if (frame % 20 == 0) {
            for (std::uint8_t& b : state.text)
                b = static_cast<std::uint8_t>(byte(random));
            for (pc::DacColour& colour : state.dac)
                colour = {static_cast<std::uint8_t>(byte(random) % 64),
                          static_cast<std::uint8_t>(byte(random) % 64),
                          static_cast<std::uint8_t>(byte(random) % 64)};
            state.mode =
                frame % 200 == 100 ? pc::VideoMode::Graphics320x200 : pc::VideoMode::Text80x25;
        }
        out += show(screen, state, now_us, 1);
    }
    screen.finish(state, "bye", out);
    ASSERT_GT(out.size(), 1000u) << "the random screens were written";
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c == '\r') {
            ASSERT_EQ(out[i + 1], '\n') << "a CR alone at " << i;
            continue;
        }
        if (c == '\n') {
            ASSERT_EQ(out[i - 1], '\r') << "an LF alone at " << i;
            continue;
        }
        ASSERT_TRUE(c >= 32 && c <= 126) << "byte " << int(c) << " at " << i;
    }
}

}  // namespace
}  // namespace display::terminal::plain
