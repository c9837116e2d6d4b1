#include "display/terminal/output/terminal_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "advert_like_screens.h"
#include "display/cells/cp437_characters.h"
#include "sgr_parameters.h"
#include "vterm_screen.h"

namespace display::terminal {
namespace {

using testing::blank_screen;
using testing::ContactBanner;
using testing::framed_screen;

using testing::VtermScreen;

struct FeatureCase {
    const char* name;
    output::TerminalFeatures features;
};

const FeatureCase kFeatureCases[] = {
    {"PlainTerminal", output::kPlainTerminalFeatures},
    {"Xterm",
     {.characters = cells::CharacterSet::Utf8,
      .colours = cells::CellColours::Rgb24,
      .scroll_region = true,
      .left_right_margins = true}},
    {"PlainAnsi", output::kPlainAnsiFeatures},
    {"Syncterm",
     {.characters = cells::CharacterSet::Cp437,
      .colours = cells::CellColours::Standard16,
      .palette_updates = true,
      .scroll_region = true,
      .left_right_margins = true,
      .bright_as_bold = true}},
    // A caller whose terminal answers as one of the xterm line: the bright colours are colours of
    // their own.
    {"XtermAnsi",
     {.characters = cells::CharacterSet::Utf8,
      .colours = cells::CellColours::Standard16,
      .palette_updates = true,
      .scroll_region = true}},
};

void PrintTo(const FeatureCase& feature_case, std::ostream* os) {
    *os << feature_case.name;
}

std::string feature_case_name(const ::testing::TestParamInfo<FeatureCase>& param) {
    return param.param.name;
}

// Screens are made in PC colour numbers; terminals in RGB get the palette's colours instead.
cells::CellScreen in_colours(cells::CellScreen screen, cells::CellColours colours) {
    if (colours == cells::CellColours::Standard16) return screen;
    for (cells::Cell& cell : screen.cells) {
        cell.foreground = screen.palette[cell.foreground];
        cell.background = screen.palette[cell.background];
    }
    return screen;
}

// What a terminal with `features` shows for `screen`: normalised cells, control codes as their
// stand-ins on code page 437 terminals.
cells::CellScreen as_shown(const cells::CellScreen& screen,
                           const output::TerminalFeatures& features) {
    cells::CellScreen shown = screen;
    for (cells::Cell& cell : shown.cells) {
        cell = cells::normalised(cell);
        cell.character = cells::shown_code(features.characters, cell.character);
        cell = cells::normalised(cell);
    }
    return shown;
}

class TerminalEncoderStates : public ::testing::TestWithParam<FeatureCase> {
  protected:
    // Its own default colours are none of the screens' colours: every cell must be coloured.
    static std::unique_ptr<VtermScreen> new_terminal(int columns, int rows) {
        auto terminal = std::make_unique<VtermScreen>(columns, rows);
        terminal->set_default_colours(0x123456, 0x654321);
        return terminal;
    }

    const output::TerminalFeatures& features() const { return GetParam().features; }

    // Encodes `next`, feeds the bytes to the terminal and checks what it shows.
    std::string show(const cells::CellScreen& next_in_pc_colours) {
        const cells::CellScreen next = in_colours(next_in_pc_colours, features().colours);
        std::string bytes;
        encoder_.encode(next, bytes);
        terminal_->feed(bytes, features().characters);
        expect_terminal_shows(next);
        return bytes;
    }

    void expect_terminal_shows(const cells::CellScreen& next) {
        const cells::CellScreen expected = as_shown(next, features());
        const cells::CellScreen actual = terminal_->cells(features().colours);
        const int columns = std::min(columns_, pc::kTextColumns);
        const int rows = std::min(rows_, pc::kTextRows);
        int wrong = 0;
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                const cells::Cell& want = expected.at(column, row);
                const cells::Cell& got = actual.at(column, row);
                if (want == got) continue;
                if (++wrong > 5) continue;
                ADD_FAILURE() << "cell " << column << "," << row << ": want " << int{want.character}
                              << " " << want.foreground << "/" << want.background << ", got "
                              << int{got.character} << " " << got.foreground << "/"
                              << got.background;
            }
        }
        EXPECT_EQ(wrong, 0) << "cells wrong in frame " << frames_;
        EXPECT_EQ(actual.cursor_visible, next.cursor_visible);
        if (next.cursor_visible) {
            EXPECT_EQ(actual.cursor_column, std::min<int>(next.cursor_column, columns_));
            EXPECT_EQ(actual.cursor_row, std::min<int>(next.cursor_row, rows_));
        }
        if (features().palette_updates) {
            EXPECT_EQ(actual.palette, next.palette);
        }
        ++frames_;
    }

    void use_terminal_size(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
        terminal_ = new_terminal(columns, rows);
        encoder_.set_size(columns, rows);
    }

    output::TerminalEncoder encoder_{features()};
    int columns_ = pc::kTextColumns;
    int rows_ = pc::kTextRows;
    std::unique_ptr<VtermScreen> terminal_ = new_terminal(pc::kTextColumns, pc::kTextRows);
    int frames_ = 0;
};

TEST_P(TerminalEncoderStates, RandomChangesOfRandomScreens) {
    std::mt19937 random(7);
    cells::CellScreen screen = blank_screen();
    for (int frame = 0; frame < 100; ++frame) {
        const int changes = frame % 25 == 0 ? cells::kScreenCells : static_cast<int>(random() % 40);
        for (int n = 0; n < changes; ++n) {
            // Half of them by the right edge, where the cursor stops short of wrapping.
            const int column = n % 2 == 0 ? pc::kTextColumns - static_cast<int>(random() % 6)
                                          : 1 + static_cast<int>(random() % pc::kTextColumns);
            screen.at(column, 1 + static_cast<int>(random() % pc::kTextRows)) =
                cells::Cell{static_cast<std::uint8_t>(random() % 256),
                            static_cast<std::uint32_t>(random() % 16),
                            static_cast<std::uint32_t>(random() % 8)};
        }
        screen.cursor_column = static_cast<std::uint8_t>(1 + random() % pc::kTextColumns);
        screen.cursor_row = static_cast<std::uint8_t>(1 + random() % pc::kTextRows);
        screen.cursor_visible = random() % 3 != 0;
        show(screen);
    }
}

TEST_P(TerminalEncoderStates, FramedWindowScrollsWhileItFills) {
    framed_screen framed(11);
    for (int frame = 0; frame < 80; ++frame)
        show(framed.next_frame());
}

TEST_P(TerminalEncoderStates, ContactBannerShifts) {
    ContactBanner banner;
    for (int frame = 0; frame < 100; ++frame)
        show(banner.next_frame());
}

TEST_P(TerminalEncoderStates, PaletteFadesOut) {
    cells::CellScreen screen = framed_screen(3).next_frame();
    for (int level = 63; level >= 0; level -= 3) {
        for (int n = 0; n < 16; ++n) {
            std::uint32_t faded = 0;
            for (int shift : {16, 8, 0}) {
                faded |= ((cells::kStandardColours[n] >> shift & 0xFF) * level / 63) << shift;
            }
            screen.palette[n] = faded;
        }
        show(screen);
    }
}

TEST_P(TerminalEncoderStates, OtherTerminalSizesShowWhatFits) {
    struct Size {
        int columns, rows;
    };
    for (const Size size : {Size{60, 20}, Size{100, 30}, Size{80, 24}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        use_terminal_size(size.columns, size.rows);
        framed_screen framed(5);
        for (int frame = 0; frame < 30; ++frame) {
            cells::CellScreen screen = framed.next_frame();
            screen.cursor_visible = true;
            screen.cursor_column = 70;
            screen.cursor_row = 24;
            for (int column = 1; column <= pc::kTextColumns; ++column) {
                screen.at(column, 20).character = static_cast<std::uint8_t>('a' + frame % 26);
            }
            show(screen);
        }
    }
}

TEST_P(TerminalEncoderStates, TerminalFilledToItsLastCellDoesNotScroll) {
    use_terminal_size(pc::kTextColumns, pc::kTextRows);
    cells::CellScreen screen = blank_screen();
    for (int frame = 0; frame < 4; ++frame) {
        for (int column = 1; column <= pc::kTextColumns; ++column) {
            screen.at(column, pc::kTextRows) =
                cells::Cell{static_cast<std::uint8_t>('a' + frame), 2, 1};
        }
        show(screen);
    }
}

TEST_P(TerminalEncoderStates, FirstFramePaintsOverADirtyTerminal) {
    terminal_->set_default_colours(0x123456, 0x654321);
    terminal_->feed("\x1b[5;9r\x1b[44;31mdirt\x1b[2;3Hmore dirt\x1b[7m", cells::CharacterSet::Utf8);
    show(blank_screen());
    show(framed_screen(2).next_frame());
}

TEST_P(TerminalEncoderStates, ForgottenScreenIsPaintedAgainAndLeavingShowsTheCursor) {
    framed_screen framed(9);
    cells::CellScreen screen = framed.next_frame();
    show(screen);
    terminal_->feed("\x1b[2J\x1b[31mgarbage", cells::CharacterSet::Utf8);
    encoder_.forget_shown();
    screen.cursor_column = 10;
    screen.cursor_row = 3;
    show(screen);

    std::string bytes;
    encoder_.leave(bytes);
    terminal_->feed(bytes, features().characters);
    const cells::CellScreen after = terminal_->cells(features().colours);
    EXPECT_TRUE(after.cursor_visible);
    EXPECT_EQ(after.cursor_column, 10);
    EXPECT_EQ(after.cursor_row, 3);
    EXPECT_EQ(after.at(9, 7),
              as_shown(in_colours(screen, features().colours), features()).at(9, 7));
    VtermScreen fresh;
    EXPECT_EQ(after.palette, fresh.cells(features().colours).palette);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalEncoderStates, ::testing::ValuesIn(kFeatureCases),
                         feature_case_name);

// Byte counts, loosely, so that a change that loses the differences shows.
class TerminalEncoderBytes : public ::testing::TestWithParam<FeatureCase> {
  protected:
    std::string encode(const cells::CellScreen& next_in_pc_colours) {
        std::string bytes;
        encoder_.encode(in_colours(next_in_pc_colours, GetParam().features.colours), bytes);
        return bytes;
    }
    output::TerminalEncoder encoder_{GetParam().features};
};

TEST_P(TerminalEncoderBytes, UnchangedFrameSendsNothing) {
    const cells::CellScreen screen = framed_screen(1).next_frame();
    encode(screen);
    EXPECT_EQ(encode(screen), "");
}

TEST_P(TerminalEncoderBytes, OneCellChangeIsShort) {
    cells::CellScreen screen = framed_screen(1).next_frame();
    encode(screen);
    screen.at(40, 12) = cells::Cell{'#', 14, 0};
    // A position, a colour (both parts of it when the pen last drew other ones) and the byte.
    const bool rgb = GetParam().features.colours == cells::CellColours::Rgb24;
    EXPECT_LT(encode(screen).size(), rgb ? 50u : 20u);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalEncoderBytes, ::testing::ValuesIn(kFeatureCases),
                         feature_case_name);

// Scrolling the window against painting its rows again.
void expect_scroll_far_cheaper(const output::TerminalFeatures& features) {
    const cells::CellScreen screen = framed_screen(4).next_frame();
    cells::CellScreen scrolled = screen;
    for (int row = 6; row < 15; ++row) {
        for (int column = 8; column <= 71; ++column) {
            scrolled.at(column, row) = screen.at(column, row + 1);
        }
    }
    for (int column = 8; column <= 71; ++column)
        scrolled.at(column, 15) = cells::Cell{' ', 7, 0};

    output::TerminalFeatures without_region = features;
    without_region.scroll_region = false;
    without_region.left_right_margins = false;
    output::TerminalEncoder repainting(without_region);
    std::string bytes;
    repainting.encode(in_colours(screen, without_region.colours), bytes);
    bytes.clear();
    repainting.encode(in_colours(scrolled, without_region.colours), bytes);
    const std::size_t repaint = bytes.size();

    output::TerminalEncoder scrolling(features);
    scrolling.encode(in_colours(screen, features.colours), bytes);
    bytes.clear();
    scrolling.encode(in_colours(scrolled, features.colours), bytes);
    EXPECT_LT(bytes.size() * 4, repaint);
}

TEST(TerminalEncoderScrolling, ScrolledWindowCostsFarLessThanItsRepaint) {
    for (const FeatureCase& feature_case : kFeatureCases) {
        if (!feature_case.features.scroll_region) continue;
        SCOPED_TRACE(feature_case.name);
        expect_scroll_far_cheaper(feature_case.features);
    }
}

TEST(TerminalEncoderPalette, ChangedColoursAreRedefinedNotRepainted) {
    const output::TerminalFeatures& syncterm = kFeatureCases[3].features;
    ASSERT_TRUE(syncterm.palette_updates);
    output::TerminalEncoder encoder(syncterm);
    cells::CellScreen screen = framed_screen(6).next_frame();
    std::string bytes;
    encoder.encode(screen, bytes);
    for (int level = 1; level <= 3; ++level) {
        for (int n : {1, 7, 12})
            screen.palette[n] = 0x010101u * static_cast<unsigned>(level);
        bytes.clear();
        encoder.encode(screen, bytes);
        EXPECT_LT(bytes.size(), 3 * 20u) << "three entries in one OSC 4 at level " << level;
    }
}

// A terminal that takes no palette reset alone (mlterm) is given its own colours back first: each
// entry it answered with (entry 9 here did not answer), then the reset. One that answered none
// gets the reset alone.
TEST(TerminalEncoderPalette, LeavingPutsTheAnsweredColoursBackBeforeTheReset) {
    output::TerminalFeatures xterm = kFeatureCases[4].features;
    ASSERT_TRUE(xterm.palette_updates);
    std::string answered_sets = "\x1b]4;";
    for (int n = 0; n < 16; ++n) {
        xterm.terminal_palette[n] = 0x102030u + static_cast<unsigned>(n);
        if (n == 9) continue;
        char entry[32];
        std::snprintf(entry, sizeof entry, "%s%d;rgb:10/20/%02x", n == 0 ? "" : ";", n, 0x30 + n);
        answered_sets += entry;
    }
    answered_sets += "\x1b\\\x1b]104\x1b\\";
    for (const bool answered : {true, false}) {
        output::TerminalFeatures features = xterm;
        features.terminal_palette_known = answered ? 0xFFFF & ~(1 << 9) : 0;
        output::TerminalEncoder encoder(features);
        std::string bytes;
        encoder.encode(framed_screen(6).next_frame(), bytes);
        bytes.clear();
        encoder.leave(bytes);
        EXPECT_NE(bytes.find(answered ? answered_sets : "\x1b]104\x1b\\"), std::string::npos)
            << bytes;
        EXPECT_EQ(bytes.find("\x1b]4;") != std::string::npos, answered);
    }
}

// Every foreground on every background, changing from frame to frame: a terminal that brightens
// bold text is sent bold for the bright colours, any other the colours 90-97 and never bold.
TEST(TerminalEncoderBrightColours, BoldOnlyWhereTheTerminalBrightensIt) {
    for (const FeatureCase& feature_case : kFeatureCases) {
        if (feature_case.features.colours != cells::CellColours::Standard16) continue;
        SCOPED_TRACE(feature_case.name);
        output::TerminalEncoder encoder(feature_case.features);
        std::string bytes;
        cells::CellScreen screen = blank_screen();
        for (int frame = 0; frame < 16; ++frame) {
            for (int n = 0; n < 128; ++n) {
                screen.cells[n * 13] =
                    cells::Cell{'#', static_cast<std::uint32_t>((n + frame) % 16),
                                static_cast<std::uint32_t>(n / 16)};
            }
            encoder.encode(screen, bytes);
        }
        const std::set<int> sent = testing::sgr_parameters(bytes);
        const bool bold = feature_case.features.bright_as_bold;
        EXPECT_EQ(sent.contains(1), bold);
        for (int n = 0; n < 8; ++n) {
            EXPECT_TRUE(sent.contains(30 + n)) << n;
            EXPECT_TRUE(sent.contains(40 + n)) << n;
            EXPECT_EQ(sent.contains(90 + n), !bold) << n;
        }
    }
}

TEST(Cp437StandIns, NoCharacterIsSentAsAControlByte) {
    for (int code = 0; code < 256; ++code) {
        for (char byte :
             cells::terminal_bytes(cells::CharacterSet::Cp437, static_cast<std::uint8_t>(code))) {
            const auto value = static_cast<std::uint8_t>(byte);
            EXPECT_TRUE(value >= 32 && value != 127) << "code " << code;
        }
    }
    output::TerminalEncoder encoder(kFeatureCases[3].features);
    cells::CellScreen screen = blank_screen();
    for (int code = 0; code < 256; ++code) {
        screen.cells[code * 7] = cells::Cell{static_cast<std::uint8_t>(code), 15, 1};
    }
    std::string bytes;
    encoder.encode(screen, bytes);
    for (int n = 0; n < 256; ++n)
        screen.cells[n * 7 + 3] = cells::Cell{static_cast<std::uint8_t>(n), 3, 0};
    encoder.encode(screen, bytes);
    for (char byte : bytes) {
        const auto value = static_cast<std::uint8_t>(byte);
        if (value == 0x1B || value == '\r') continue;
        EXPECT_TRUE(value >= 32 && value != 127) << "byte " << int{value};
    }
}

}  // namespace
}  // namespace display::terminal
