// The bulletin's copies for ASCII and UTF-8 callers: what each holds for the bulletin's bytes, that
// a UTF-8 terminal draws the same cells from the UTF-8 copy as a code page 437 terminal from the
// bulletin, that a bulletin read in blocks gives what it gives read whole, and files that try to
// break them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "display/cells/cp437_characters.h"
#include "tools/bulletin_ansi/ansi_page.h"
#include "tools/bulletin_copies/ascii_copy.h"
#include "tools/bulletin_copies/copy_maker.h"
#include "tools/utf8_text.h"
#include "vterm_screen.h"

namespace bulletin_copies {
namespace {

using namespace std::string_literals;
using bulletin_ansi::read_page;
using display::cells::CharacterSet;

struct Copies {
    std::string utf8;
    std::string ascii;
};

// Both copies, the bulletin given in blocks of `block` bytes.
Copies copies_of(std::string_view bulletin, std::size_t block = 65536) {
    CopyMaker maker;
    Copies copies;
    for (std::size_t at = 0; at < bulletin.size(); at += block) {
        const auto bytes = maker.take(bulletin.substr(at, block));
        copies.utf8 += bytes.utf8;
        copies.ascii += bytes.ascii;
    }
    copies.ascii += maker.ascii_rest();
    return copies;
}

// Code 255 shows as a blank in the UTF-8 copy.
std::vector<bulletin_ansi::PageRow> shown_rows(std::string_view ansi) {
    auto rows = read_page(ansi).rows;
    for (auto& row : rows)
        for (auto& cell : row)
            if (cell.character == 0xFF) cell.character = ' ';
    return rows;
}

// Bytes that try the readers: every byte value, sequences of every kind, cut, stray and long.
std::string hostile_bulletin(std::mt19937& random) {
    static const std::string kPieces[] = {"\x1b[",
                                          "\x1b",
                                          "[",
                                          ";",
                                          "?",
                                          "7h",
                                          "31m",
                                          "D",
                                          "\x01",
                                          "\x1a",
                                          "\r\n",
                                          "\b",
                                          "\x1b[D\x01",
                                          "\x1b[99999;0H",
                                          "\x1b[?1049h",
                                          "\x1b]0;t\x07",
                                          "\x9b",
                                          "\xc4\xb0",
                                          std::string(20, ';'),
                                          "\x1b[2J",
                                          "\x1b[K",
                                          "\x1b[3\x9b"
                                          "1m"};
    std::string bytes;
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
        if (random() % 3 == 0)
            bytes += static_cast<char>(random() % 256);
        else
            bytes += kPieces[random() % std::size(kPieces)];
    }
    return bytes;
}

TEST(AsciiLookAlike, EveryCodeIsPrintableAsciiAndLooksLikeItsShape) {
    for (int code = 0; code < 256; ++code) {
        const char c = display::cells::ascii_look_alike(static_cast<std::uint8_t>(code));
        EXPECT_GE(c, 32) << code;
        EXPECT_LE(c, 126) << code;
        if (code >= 32 && code < 127) {
            EXPECT_EQ(c, code);
        }
    }
    const struct {
        std::uint8_t code;
        char look_alike;
    } cases[] = {
        {0x82, 'e'}, {0x80, 'C'}, {0x9A, 'U'}, {0xA4, 'n'},               // letters
        {0xC4, '-'}, {0xB3, '|'}, {0xCD, '='}, {0xBA, '|'},               // lines
        {0xDA, '+'}, {0xC9, '+'}, {0xBC, '+'}, {0xC5, '+'}, {0xCE, '+'},  // corners, crossings
        {0xB0, '.'}, {0xB1, ':'}, {0xB2, '#'}, {0xDB, '#'}, {0xDF, '#'},  // shades, blocks
        {0x01, 'o'}, {0x18, '^'}, {0x1A, '>'}, {0x7F, '^'},               // pictures
        {0xF1, '+'}, {0xF8, 'o'}, {0x00, ' '}, {0xFF, ' '},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display::cells::ascii_look_alike(c.code), c.look_alike) << int{c.code};
}

TEST(AsciiCopy, IsThePageInAsciiLookAlikesWithoutColoursRowByRow) {
    const struct {
        const char* name;
        std::string bulletin;
        std::string ascii;
    } cases[] = {
        {"colours dropped, pictures as look-alikes",
         "\x1b[1;31m\xc9\xcd\xbb\x1b[0m caf\x82\r\n\x1b[34m\xc4\xc4\x1b[0m\x03",
         "+=+ cafe\r\n--v\r\n"},
        {"cursor positions resolved", "\x1b[2;5Hx\x1b[1;1Hy\x1b[3Cz", "y   z\r\n    x\r\n"},
        {"blanks at the ends of rows left out, empty rows kept", "a   \r\n\r\n\x1b[44m  \r\nb",
         "a\r\n\r\n\r\nb\r\n"},
        {"the screen erased", "old\r\n\x1b[2Jnew", "new\r\n"},
        {"the wait for Enter where the prompt left the cursor",
         "\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m \x1b[D\x01\r\n",
         "Press [ENTER] to continue\x01\r\n"},
        {"waits on blank and unwritten rows",
         "\x1b[D\x01\r\n\r\n   \x1b[D\x01\r\n\x1b[3C\x1b[D\x01",
         "\x01\r\n\r\n  \x01\r\n  \x01\r\n"},
        {"two waits on one row",
         "ab\x1b[D\x01"
         "cd\x1b[D\x01",
         "a\x01"
         "c\x01"
         "d\r\n"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(copies_of(c.bulletin).ascii, c.ascii) << c.name;
}

TEST(AsciiCopy, OfABulletinLongerThanThePageHoldsEveryRowInItsPlace) {
    // Far more rows than the page holds, with the wait for Enter on an early row and a late one.
    std::string bulletin = "\x1b[2J";
    std::string ascii;
    for (int row = 0; row < 2500; ++row) {
        const std::string text = "\x1b[36mrow " + std::to_string(row) + " \xc4";
        bulletin += text + (row == 3 || row == 2400 ? "\x1b[0m \x1b[D\x01" : "") + "\r\n";
        ascii +=
            "row " + std::to_string(row) + " -" + (row == 3 || row == 2400 ? "\x01" : "") + "\r\n";
    }
    // Line feeds alone pass rows that hold nothing.
    bulletin += std::string(1500, '\n') + "end";
    for (int row = 0; row < 1500; ++row)
        ascii += "\r\n";
    ascii += "end\r\n";
    const Copies copies = copies_of(bulletin, 4096);
    EXPECT_EQ(copies.ascii, ascii);
    EXPECT_EQ(copies.ascii, copies_of(bulletin, 7).ascii);
}

TEST(Utf8Copy, IsTheSameAnsiWithCodePage437AsUtf8) {
    const struct {
        const char* name;
        std::string bulletin;
        std::string utf8;
    } cases[] = {
        {"the bulletin's own sequences as they are",
         "\x1b[?7h\x1b[40m\x1b[2J\x1b[0;1;32m\x1b[255D\x1b[D\x1b[m\x1b[5;10H\x1b[K\x1b[3A",
         "\x1b[?7h\x1b[40m\x1b[2J\x1b[0;1;32m\x1b[255D\x1b[D\x1b[m\x1b[5;10H\x1b[K\x1b[3A"},
        {"code page 437 as UTF-8", "\xc4\xb0\x82\xe1\x7f\xfe", "─░éß⌂■"},
        {"pictures below 32, but the wait for Enter as it is", "\x01\x02\x1b[D\x01\x18",
         "☺☻\x1b[D\x01↑"},
        {"sequences the page does not act on left out",
         "\x1b[6n\x1b[?1049h\x1b[?7;1h\x1b[1 qx\x1b[?25l", "x"},
        {"sequences written again from their parameters",
         "\x1b[3\x9b"
         "1m\x1b[;5H\x1b[0099C",
         "\x1b[31m\x1b[0;5H\x1b[99C"},
        {"control bytes and a lone ESC left out",
         "a\x00\x07\x0b\x0c\x0e\x0f"
         "b\tc\x1b]0;t"s,
         "abc]0;t"},
        {"a face after a step back and a lone ESC", "\x1b[D\x1b\x01", "\x1b[D☺"},
        {"CR, LF and BS as they are", "a\r\n\bb", "a\r\n\bb"},
        {"nothing after the end-of-file mark", "a\x1a\x1b[2Jb", "a"},
        {"nor after one inside a sequence",
         "a\x1b[3\x1a"
         "1mb",
         "a"},
        {"a sequence cut short", "a\x1b[12", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(copies_of(c.bulletin).utf8, c.utf8) << c.name;
}

TEST(Utf8Copy, DrawsTheBulletinsCellsOnAUtf8Terminal) {
    // Every code from 128 to 254 in colours, with the bulletin's moves and its prompt.
    std::string bulletin = "\x1b[?7h\x1b[40m\x1b[2J\x1b[40m\r\n";
    for (int code = 128; code < 255; ++code) {
        if (code % 32 == 0) bulletin += "\r\n\x1b[" + std::to_string(31 + code % 7) + "m";
        bulletin += static_cast<char>(code);
    }
    bulletin += "\r\n\x1b[1;44mbright on blue\x1b[0m \x1b[5;70Hat\x1b[2A\x1b[3Dup\x1b[K\r\n";
    bulletin += "\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m \x1b[D\x01";
    display::testing::VtermScreen cp437_terminal;
    cp437_terminal.feed(bulletin, CharacterSet::Cp437);
    display::testing::VtermScreen utf8_terminal;
    const std::string utf8 = copies_of(bulletin).utf8;
    utf8_terminal.feed(utf8, CharacterSet::Utf8);
    const auto colours = display::cells::CellColours::Standard16;
    EXPECT_EQ(utf8_terminal.cells(colours), cp437_terminal.cells(colours));
    EXPECT_EQ(utf8_terminal.row_text(3).substr(0, 32), bulletin.substr(bulletin.find('\x80'), 32));
    EXPECT_NE(utf8, bulletin);
}

TEST(Copies, AreTheSameWhateverBlocksTheBulletinComesIn) {
    const std::string bulletin =
        "\x1b[?7h\x1b[2J\x1b[1;31mTitle \xc4\xc4\r\n\x1b[36m\x01 x\x1b[12;3Hy\x1b]q\x1b"
        "\x1b[D\x01"
        "\x1b[0;1;32mPress\x1b[0m \x1b[D\x01\r\n\x1a after";
    const Copies whole = copies_of(bulletin);
    for (std::size_t block = 1; block < bulletin.size(); ++block) {
        const Copies in_blocks = copies_of(bulletin, block);
        EXPECT_EQ(in_blocks.utf8, whole.utf8) << block;
        EXPECT_EQ(in_blocks.ascii, whole.ascii) << block;
    }
}

TEST(Copies, HostileBytesGiveSevenBitTextAndWellFormedUtf8OfTheSamePage) {
    std::mt19937 random(31);
    for (int round = 0; round < 2000; ++round) {
        const std::string bulletin = hostile_bulletin(random);
        const Copies copies = copies_of(bulletin, 1 + random() % 7);
        for (const char c : copies.ascii) {
            const auto code = static_cast<std::uint8_t>(c);
            ASSERT_TRUE((code >= 32 && code < 127) || c == '\r' || c == '\n' || c == '\x01')
                << testing::PrintToString(bulletin);
        }
        ASSERT_TRUE(tools_testing::is_utf8(copies.utf8)) << testing::PrintToString(bulletin);
        ASSERT_EQ(read_page(tools_testing::cp437_of(copies.utf8)).rows, shown_rows(bulletin))
            << testing::PrintToString(bulletin);
    }
}

TEST(CopyNames, SitBesideTheBulletinInItsCase) {
    const struct {
        const char* bulletin;
        const char* ascii;
        const char* utf8;
    } cases[] = {
        {"bulletin.ans", "bulletin.asc", "bulletin.utf8.ans"},
        {"CALLERS.ANS", "CALLERS.ASC", "CALLERS.UTF8.ANS"},
        {"Callers.Ans", "Callers.asc", "Callers.utf8.ans"},
        {"callers", "callers.asc", "callers.utf8.ans"},
        {"callers.txt", "callers.txt.asc", "callers.txt.utf8.ans"},
        {"ans", "ans.asc", "ans.utf8.ans"},
    };
    for (const auto& c : cases) {
        const CopyNames names = copy_names(c.bulletin);
        EXPECT_EQ(names.ascii, c.ascii) << c.bulletin;
        EXPECT_EQ(names.utf8, c.utf8) << c.bulletin;
    }
}

}  // namespace
}  // namespace bulletin_copies
