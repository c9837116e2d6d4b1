// The framed screen's picture, cell by cell, against the table of its cells. The table below is
// written out independently of the description that the picture is generated from, so a mistake in
// either (or in the generator) shows up as a difference.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "advert/screen_image.h"

namespace advert {
namespace {

// Rows first to last, columns first to last: character and attribute. Later entries overwrite
// earlier ones, which is how the "as row 6, but ..." rows of the table are written here.
struct Cells {
    int first_row, last_row, first_column, last_column;
    std::uint8_t character, attribute;
};

constexpr Cells kTable[] = {
    // rows 1-3 and 22: the shading band
    {1, 3, 1, 14, 0xB0, 0x03},
    {1, 3, 15, 30, 0xB1, 0x03},
    {1, 3, 31, 50, 0xB2, 0x03},
    {1, 3, 51, 66, 0xB1, 0x03},
    {1, 3, 67, 80, 0xB0, 0x03},
    {22, 22, 1, 14, 0xB0, 0x03},
    {22, 22, 15, 30, 0xB1, 0x03},
    {22, 22, 31, 50, 0xB2, 0x03},
    {22, 22, 51, 66, 0xB1, 0x03},
    {22, 22, 67, 80, 0xB0, 0x03},
    // row 4: the box's top edge
    {4, 4, 1, 2, 0xB0, 0x03},
    {4, 4, 3, 3, 0xDB, 0x0B},
    {4, 4, 4, 76, 0xDF, 0x3B},
    {4, 4, 77, 77, 0xDB, 0x3B},
    {4, 4, 78, 80, 0xB0, 0x03},
    // row 5: the frame's top edge (the title is checked as text below)
    {5, 5, 1, 2, 0xB0, 0x03},
    {5, 5, 3, 3, 0xDB, 0x0B},
    {5, 5, 4, 4, 0x20, 0x3B},
    {5, 5, 5, 5, 0xDA, 0x30},
    {5, 5, 6, 19, 0xC4, 0x3B},
    {5, 5, 61, 74, 0xC4, 0x3B},
    {5, 5, 75, 75, 0xBF, 0x3B},
    {5, 5, 76, 76, 0x20, 0x3B},
    {5, 5, 77, 77, 0xB2, 0x3B},
    {5, 5, 78, 80, 0xB0, 0x03},
    // rows 6-18 start as row 6
    {6, 18, 1, 2, 0xB0, 0x03},
    {6, 18, 3, 3, 0xDB, 0x0B},
    {6, 18, 4, 4, 0x20, 0x3B},
    {6, 18, 5, 5, 0xB3, 0x30},
    {6, 18, 6, 6, 0x20, 0x30},
    {6, 18, 7, 7, 0xDB, 0x08},
    {6, 18, 8, 72, 0x20, 0x0F},
    {6, 18, 73, 73, 0xB2, 0x38},
    {6, 18, 74, 74, 0x20, 0x38},
    {6, 18, 75, 75, 0xB3, 0x3B},
    {6, 18, 76, 76, 0x20, 0x3B},
    {6, 18, 77, 77, 0xB0, 0x3B},
    {6, 18, 78, 79, 0xB0, 0x08},
    {6, 18, 80, 80, 0xB0, 0x03},
    // rows 7-11
    {7, 7, 73, 73, 0xB1, 0x38},
    {7, 7, 77, 77, 0xB0, 0x38},
    {8, 8, 73, 73, 0xB0, 0x38},
    {8, 8, 77, 77, 0xB1, 0x38},
    {9, 9, 73, 73, 0xB0, 0x3B},
    {9, 9, 74, 74, 0x20, 0x3B},
    {9, 9, 77, 77, 0xB2, 0x38},
    {10, 10, 73, 73, 0xB1, 0x3B},
    {10, 10, 74, 74, 0x20, 0x3B},
    {10, 10, 77, 77, 0xDB, 0x38},
    {11, 11, 73, 73, 0xB2, 0x3B},
    {11, 11, 74, 74, 0x20, 0x3B},
    {11, 11, 77, 77, 0xDB, 0x38},
    // rows 12-18 start as row 12
    {12, 18, 7, 7, 0xB2, 0x38},
    {12, 18, 73, 73, 0xDB, 0x0B},
    {12, 18, 74, 74, 0x20, 0x3B},
    {12, 18, 77, 77, 0xDB, 0x78},
    {13, 13, 7, 7, 0xB1, 0x38},
    {14, 14, 3, 3, 0xB2, 0x3B},
    {14, 14, 7, 7, 0xB0, 0x38},
    {15, 15, 3, 3, 0xB1, 0x3B},
    {15, 15, 7, 7, 0xB0, 0x3B},
    {16, 16, 3, 3, 0xB0, 0x3B},
    {16, 16, 7, 7, 0xB1, 0x3B},
    {17, 17, 3, 3, 0xB0, 0x38},
    {17, 17, 4, 4, 0x20, 0x38},
    {17, 17, 7, 7, 0xB2, 0x3B},
    {18, 18, 3, 3, 0xB1, 0x38},
    {18, 18, 4, 4, 0x20, 0x38},
    {18, 18, 7, 7, 0xDB, 0x0B},
    {18, 18, 8, 72, 0xDC, 0x0B},
    // row 19: the frame's bottom edge
    {19, 19, 1, 2, 0xB0, 0x03},
    {19, 19, 3, 3, 0xB2, 0x38},
    {19, 19, 4, 4, 0x20, 0x38},
    {19, 19, 5, 5, 0xC0, 0x30},
    {19, 19, 6, 74, 0xC4, 0x30},
    {19, 19, 75, 75, 0xD9, 0x3B},
    {19, 19, 76, 76, 0x20, 0x3B},
    {19, 19, 77, 77, 0xDB, 0x78},
    {19, 19, 78, 79, 0xB0, 0x08},
    {19, 19, 80, 80, 0xB0, 0x03},
    // row 20: the box's bottom edge
    {20, 20, 1, 2, 0xB0, 0x03},
    {20, 20, 3, 3, 0xDB, 0x78},
    {20, 20, 4, 76, 0xDC, 0x38},
    {20, 20, 77, 77, 0xDB, 0x08},
    {20, 20, 78, 79, 0xB0, 0x08},
    {20, 20, 80, 80, 0xB0, 0x03},
    // row 21: the shadow under the box
    {21, 21, 1, 6, 0xB0, 0x03},
    {21, 21, 7, 14, 0xB0, 0x08},
    {21, 21, 15, 30, 0xB1, 0x08},
    {21, 21, 31, 50, 0xB2, 0x08},
    {21, 21, 51, 66, 0xB1, 0x08},
    {21, 21, 67, 79, 0xB0, 0x08},
    {21, 21, 80, 80, 0xB0, 0x03},
    // rows 23-25: blank
    {23, 25, 1, 80, 0x20, 0x0F},
};

constexpr std::string_view kTitle = "[  T H E   Q U I L L M O O R   B B S !  ]";
constexpr int kTitleColumn = 20;

constexpr int cell_offset(int column, int row) {
    return ((row - 1) * 80 + (column - 1)) * 2;
}

std::array<std::uint8_t, kScreenImageBytes> expected_image() {
    std::array<std::uint8_t, kScreenImageBytes> image;
    image.fill(0xEE);  // no cell of the picture has this pair, so a cell left out shows
    for (const Cells& cells : kTable) {
        for (int row = cells.first_row; row <= cells.last_row; ++row) {
            for (int column = cells.first_column; column <= cells.last_column; ++column) {
                image[cell_offset(column, row)] = cells.character;
                image[cell_offset(column, row) + 1] = cells.attribute;
            }
        }
    }
    for (int i = 0; i < static_cast<int>(kTitle.size()); ++i) {
        const int column = kTitleColumn + i;
        const bool edge = column == 20 || column == 21 || column == 60;
        image[cell_offset(column, 5)] = static_cast<std::uint8_t>(kTitle[i]);
        image[cell_offset(column, 5) + 1] = edge ? 0x3B : 0x30;
    }
    return image;
}

std::string differing_cells(const std::array<std::uint8_t, kScreenImageBytes>& expected) {
    std::ostringstream out;
    out << std::hex;
    for (int offset = 0; offset < kScreenImageBytes; offset += 2) {
        if (kScreenImage[offset] == expected[offset] &&
            kScreenImage[offset + 1] == expected[offset + 1])
            continue;
        out << "cell (" << std::dec << offset / 2 % 80 + 1 << ", " << offset / 160 + 1 << std::hex
            << "): " << int{kScreenImage[offset]} << '/' << int{kScreenImage[offset + 1]}
            << " instead of " << int{expected[offset]} << '/' << int{expected[offset + 1]} << '\n';
    }
    return out.str();
}

TEST(ScreenImageTest, EveryCellMatchesTheTableOfCells) {
    const auto expected = expected_image();
    EXPECT_EQ(differing_cells(expected), "");
}

}  // namespace
}  // namespace advert
