#pragma once
// Cell screens that change the way the advert's screens do, for the terminal encoder's tests and
// benchmarks: the framed screen (a window of streaming random characters that scrolls up as it
// fills, and a banner row) and the contact screen's banner row. Colours are PC colour numbers.

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "display/cells/cell_screen.h"
#include "display/cells/nearest_colour.h"

namespace display::testing {

// Light grey on black everywhere, with the VGA colours as the palette.
inline cells::CellScreen blank_screen() {
    cells::CellScreen screen;
    screen.palette = cells::kStandardColours;
    for (cells::Cell& cell : screen.cells)
        cell = cells::Cell{' ', 7, 0};
    return screen;
}

// A screen like the advert's framed one: a frame, a window of streaming characters that
// scrolls up as it fills, and a banner row whose text runs left and colours run right.
class framed_screen {
  public:
    explicit framed_screen(unsigned seed) : random_(seed) {
        screen_ = blank_screen();
        for (int column = 1; column <= pc::kTextColumns; ++column) {
            screen_.at(column, 5) = cells::Cell{0xCD, 9, 1};
            screen_.at(column, 16) = cells::Cell{0xCD, 9, 1};
        }
        for (int row = 6; row <= 15; ++row) {
            screen_.at(7, row) = cells::Cell{0xBA, 9, 1};
            screen_.at(72, row) = cells::Cell{0xBA, 9, 1};
            // Beside the window each row differs, as the picture around it does.
            screen_.at(2 + row % 3, row) = cells::Cell{static_cast<std::uint8_t>('A' + row), 14, 4};
            screen_.at(76 - row % 4, row) =
                cells::Cell{0xB1, static_cast<std::uint32_t>(row % 8), 2};
        }
        for (int n = 0; n < 640; ++n)
            sparkle();
    }

    const cells::CellScreen& next_frame() {
        const int count = std::uniform_int_distribution<int>(45, 55)(random_);
        for (int n = 0; n < count; ++n)
            sparkle();
        shift_banner();
        return screen_;
    }

  private:
    void sparkle() {
        const auto character = static_cast<std::uint8_t>(random_() % 256);
        const auto colour = static_cast<std::uint32_t>(1 + random_() % 15);
        screen_.at(column_, row_) = cells::Cell{character, colour, 0};
        if (++column_ <= 71) return;
        column_ = 8;
        if (++row_ <= 15) return;
        row_ = 15;
        for (int row = 6; row < 15; ++row) {
            for (int column = 8; column <= 71; ++column) {
                screen_.at(column, row) = screen_.at(column, row + 1);
            }
        }
        for (int column = 8; column <= 71; ++column)
            screen_.at(column, 15) = cells::Cell{' ', 7, 0};
    }

    void shift_banner() {
        static constexpr std::uint32_t kBandColours[] = {8, 7, 15, 7, 8, 8, 7, 15};
        const std::string_view text = " QUILLMOOR BBS - CALL NOW - 24 HOURS A DAY -";
        for (int column = 1; column < pc::kTextColumns; ++column) {
            screen_.at(column, 24).character = screen_.at(column + 1, 24).character;
        }
        screen_.at(pc::kTextColumns, 24).character =
            static_cast<std::uint8_t>(text[frame_ % text.size()]);
        if (frame_ % 2 == 0) {
            for (int column = pc::kTextColumns; column > 1; --column) {
                screen_.at(column, 24).foreground = screen_.at(column - 1, 24).foreground;
            }
            screen_.at(1, 24).foreground = kBandColours[frame_ / 2 % 8];
        }
        ++frame_;
    }

    std::mt19937 random_;
    cells::CellScreen screen_;
    int column_ = 8;
    int row_ = 6;
    unsigned frame_ = 0;
};

// The contact screen: only row 11 changes, its letters moving left a cell a frame while the
// colours of the grey and white bands move right a cell every two frames.
class ContactBanner {
  public:
    ContactBanner() : screen_(blank_screen()) {}

    const cells::CellScreen& next_frame() {
        static constexpr std::string_view kText = "QUILLMOOR BBS 24 H!";
        static constexpr std::uint32_t kBand[] = {8, 7, 15};
        for (int column = 1; column <= pc::kTextColumns; ++column) {
            const auto letter = static_cast<std::size_t>((column - 1 + frame_) % pc::kTextColumns);
            cells::Cell& cell = screen_.at(column, 11);
            cell.character = letter < kText.size() ? static_cast<std::uint8_t>(kText[letter]) : ' ';
            cell.foreground = kBand[(column + 3 * pc::kTextColumns - frame_ / 2) / 2 % 3];
        }
        ++frame_;
        return screen_;
    }

  private:
    cells::CellScreen screen_;
    int frame_ = 0;
};

}  // namespace display::testing
