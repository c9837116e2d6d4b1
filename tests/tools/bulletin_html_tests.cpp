// The bulletin's converter to HTML: what the ANSI draws, cell by cell, the spans that show it, and
// files that try to break it.

#include <gtest/gtest.h>

#include <string>

#include "tools/bulletin_ansi/ansi_page.h"
#include "tools/bulletin_html/html_rows.h"

namespace bulletin_html {
namespace {

using bulletin_ansi::draw_ansi;

std::string row_text(const PageRow& row) {
    std::string text;
    for (const PageCell& cell : row)
        text += static_cast<char>(cell.character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(AnsiPage, ColoursBoldBackgroundsAndResets) {
    const auto rows = draw_ansi("\x1b[33mA\x1b[1mB\x1b[0;44mC\x1b[1;5;31mD\x1b[0mE\x1b[7mF");
    ASSERT_EQ(rows.size(), 1u);
    const PageRow& row = rows[0];
    EXPECT_EQ(row_text(row), "ABCDEF");
    EXPECT_EQ(row[0], (PageCell{'A', 6, 0, false}));   // 33: brown
    EXPECT_EQ(row[1], (PageCell{'B', 14, 0, false}));  // bold brown: yellow
    EXPECT_EQ(row[2], (PageCell{'C', 7, 1, false}));   // blue background, light grey
    EXPECT_EQ(row[3], (PageCell{'D', 12, 1, true}));   // the background stays
    EXPECT_EQ(row[4], (PageCell{'E', 7, 0, false}));
    EXPECT_EQ(row[5], (PageCell{'F', 0, 7, false}));  // reverse
}

TEST(AnsiPage, LinesCursorMovesAndErasing) {
    const auto rows = draw_ansi(
        "junk\x1b[2J\x1b[?7hTop\r\nSecond\x1b[255D\x1b[3Cx\r\n\r\n\x1b[5;10HAt\x1b[1;1Hr\x1b[D\bR"
        "\x1b[3;1HErase me\x1b[1;2H\x1b[K");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(row_text(rows[0]), "R");
    EXPECT_EQ(row_text(rows[1]), "Secxnd");
    EXPECT_EQ(row_text(rows[2]), "Erase me");
    EXPECT_EQ(row_text(rows[3]), "");
    EXPECT_EQ(row_text(rows[4]), "         At");
}

TEST(AnsiPage, LongLinesWrapAndTheEndOfFileMarkEndsThePage) {
    const auto rows = draw_ansi(std::string(85, 'x') + "\r\nshown\x1a" + "\r\nnot shown");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(row_text(rows[0]), std::string(80, 'x'));
    EXPECT_EQ(row_text(rows[1]), "xxxxx");
    EXPECT_EQ(row_text(rows[2]), "shown");
}

TEST(AnsiPage, PictureCharactersBelow32AreDrawnAndTheOtherControlsAreNot) {
    // Each picture character followed by a control byte that a terminal acts on without moving
    // (NUL, BEL, VT, FF, SO, SI), which leaves no cell behind.
    std::string ansi;
    const std::string pictures =
        "\x01\x02\x03\x04\x05\x06\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1c\x1d\x1e\x1f";
    const std::string silent = std::string(1, '\0') + "\x07\x0b\x0c\x0e\x0f";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        ansi += pictures[i];
        ansi += silent[i % silent.size()];
    }
    const auto rows = draw_ansi(ansi);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(row_text(rows[0]), pictures);
    EXPECT_EQ(html_rows(rows),
              "<span class=\"f7 b0\">☺☻♥♦♣♠►◄↕‼"
              "¶§▬↨↑↓∟↔▲▼</span>\n");
}

TEST(AnsiPage, TheBulletinsPromptLeavesItsWaitForEnterToTheBbs) {
    // The prompt's last bytes: a blank, a step back onto it, the BBS's code 1. Elsewhere the byte
    // 1 is a face.
    const auto rows = draw_ansi("continue\x1b[0m \x1b[D\x01\r\n\x01 Ann\x1b[C\x01\x1b[2D\x01");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(row_text(rows[0]), "continue");
    EXPECT_EQ(row_text(rows[1]), "\x01 Ann \x01");
}

TEST(AnsiPage, HostileBytesNeitherBreakItNorGrowItWithoutEnd) {
    std::string hostile = "\x1b[99999999999999999999;99999999999999999999H@";  // huge numbers
    hostile += "\x1b[999999999B\x1b[999999999Cy";
    hostile += std::string(5000, '\n') + "z";
    hostile += "\x1b[;;;;m\x1b[38;5;300mq\x01\x07\x1b]0;title\x07\x1b";  // odd sequences
    hostile += "\x1b[12";                                                // cut short
    const auto rows = draw_ansi(hostile);
    EXPECT_LE(rows.size(), 1000u);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(row_text(rows.back()).find('z'), std::string::npos);
    const std::string html = html_rows(rows);
    EXPECT_EQ(html.find('\x1b'), std::string::npos);
    EXPECT_EQ(html.find('\x07'), std::string::npos);
}

TEST(HtmlRows, SpansOfTheSameColoursTextEscapedAndTrailingBlanksLeftOut) {
    const auto rows = draw_ansi(
        "\x1b[1;31m<a & b>\x1b[0;32m \xdb\xb0\x1b[44m  \x1b[40m   \r\n"
        "\x1b[5;33mhi");
    EXPECT_EQ(html_rows(rows),
              "<span class=\"f12 b0\">&lt;a &amp; b&gt;</span>"
              "<span class=\"f2 b0\"> \u2588\u2591</span><span class=\"f2 b1\">  </span>\n"
              "<span class=\"f6 b0 blink\">hi</span>\n");
}

}  // namespace
}  // namespace bulletin_html
