#include "display/terminal/pixels/pixel_frame_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "display/terminal/pixels/pixel_protocols.h"
#include "kitty_decoder.h"
#include "sixel_decoder.h"

namespace display::terminal::pixels {
namespace {

using pictures::Rgb;
using pictures::RgbImage;
using testing::decode_kitty_picture;
using testing::decode_sixel;
using testing::kitty_commands;
using testing::sixel_colour;

constexpr int kColumns = 80, kRows = 25;
constexpr std::string_view kCursorHome = "\x1b[H";

// A black mode 0x13 frame with a few lit pixels of scroller colours, at the corners of glyph
// cells and at the screen's edges, each next to black ones.
RgbImage scroller_picture() {
    RgbImage picture;
    picture.reset(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            picture.at(x, y) = {};
    }
    picture.at(8, 15) = {0, 170, 170};
    picture.at(15, 22) = {255, 85, 85};
    picture.at(160, 100) = {85, 255, 85};
    picture.at(311, 184) = {255, 255, 85};
    picture.at(0, 0) = {170, 0, 170};
    picture.at(319, 195) = {255, 255, 255};
    return picture;
}

// The source pixel that covers pixel (x, y) of a width x height enlargement.
Rgb source_of(const RgbImage& picture, int x, int y, int width, int height) {
    return picture.at(x * picture.width() / width, y * picture.height() / height);
}

bool near(Rgb a, Rgb b) {
    // Sixel colours are percentages: each component may be off by one step of 2.55.
    return std::abs(a.red - b.red) <= 3 && std::abs(a.green - b.green) <= 3 &&
           std::abs(a.blue - b.blue) <= 3;
}

struct CellSize {
    int width_px, height_px;
    friend void PrintTo(const CellSize& c, std::ostream* os) {
        *os << c.width_px << "x" << c.height_px;
    }
};

// Whole, half and uneven scales and the picture's own size; cell heights that are not multiples of
// six; kitty data that ends on a whole, a two-byte and a one-byte base64 group.
const auto kCellSizes = ::testing::Values(CellSize{10, 20}, CellSize{8, 16}, CellSize{9, 18},
                                          CellSize{7, 15}, CellSize{4, 8}, CellSize{5, 9});

class SixelFrame : public ::testing::TestWithParam<CellSize> {};

// The decoded picture's pixels that are unpainted or that `matches` does not take for the source
// pixel they enlarge; the first is reported where it is.
template <typename Sixel, typename Matches>
int wrong_pixels(const Sixel& sixel, const RgbImage& picture, Matches matches) {
    int wrong = 0;
    for (int y = 0; y < sixel.height; ++y) {
        for (int x = 0; x < sixel.width; ++x) {
            const auto got = sixel.at(x, y);
            if (!got || !matches(*got, source_of(picture, x, y, sixel.width, sixel.height))) {
                if (wrong++ == 0) ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
            }
        }
    }
    return wrong;
}

TEST_P(SixelFrame, CoversTheCellsWithTheEnlargedPicture) {
    const CellSize cell = GetParam();
    const int width = kColumns * cell.width_px, height = kRows * cell.height_px;
    PixelFrameEncoder encoder(&kSixelGraphics, kColumns, kRows, cell.width_px, cell.height_px);
    const RgbImage picture = scroller_picture();
    std::string out;
    encoder.encode(picture, out);

    ASSERT_TRUE(out.starts_with(kCursorHome));
    const auto sixel = decode_sixel(std::string_view(out).substr(kCursorHome.size()));
    ASSERT_TRUE(sixel.has_value());
    // Sixels come in bands of six rows; a last band that reaches below the cells paints nothing
    // there.
    EXPECT_EQ(sixel->raster_width, width);
    EXPECT_EQ(sixel->raster_height, height);
    ASSERT_EQ(sixel->width, width);
    ASSERT_EQ(sixel->height, height);

    // Every pixel is painted, black ones too, so nothing of the previous frame shows through.
    EXPECT_EQ(wrong_pixels(*sixel, picture, [](Rgb got, Rgb want) { return near(got, want); }), 0);
}

// Two hundred colours in short runs over a field of light grey, which is what most bands are
// painted in first, with a black band through the middle: each colour over the band's commonest.
RgbImage many_colour_picture() {
    RgbImage picture;
    picture.reset(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int n = (x / 3 + y * 7) % 200;
            const bool lit = (x + y) % 5 < 2;
            picture.at(x, y) =
                lit ? Rgb{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(255 - n),
                          static_cast<std::uint8_t>(n * 3)}
                    : Rgb{170, 170, 170};
            if (y >= 90 && y < 110 && !lit) picture.at(x, y) = {};
        }
    }
    return picture;
}

TEST_P(SixelFrame, PaintsEachColourOverTheCommonestOfItsBand) {
    const CellSize cell = GetParam();
    const int width = kColumns * cell.width_px, height = kRows * cell.height_px;
    PixelFrameEncoder encoder(&kSixelGraphics, kColumns, kRows, cell.width_px, cell.height_px);
    const RgbImage picture = many_colour_picture();
    std::string out;
    encoder.encode(picture, out);
    const auto sixel = decode_sixel(std::string_view(out).substr(kCursorHome.size()));
    ASSERT_TRUE(sixel.has_value());
    ASSERT_EQ(sixel->width, width);
    ASSERT_EQ(sixel->height, height);
    EXPECT_EQ(
        wrong_pixels(*sixel, picture, [](Rgb got, Rgb want) { return got == sixel_colour(want); }),
        0);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, SixelFrame, kCellSizes);

// Kitty terminals scale the picture themselves: it goes out at its own size, whatever the cells,
// also where their size in pixels is not known.
const auto kKittyCellSizes =
    ::testing::Values(CellSize{10, 20}, CellSize{8, 16}, CellSize{7, 15}, CellSize{0, 0});

class KittyFrame : public ::testing::TestWithParam<CellSize> {};

TEST_P(KittyFrame, PlacesThePictureAtItsOwnSizeOverTheCells) {
    const CellSize cell = GetParam();
    PixelFrameEncoder encoder(&kKittyGraphics, kColumns, kRows, cell.width_px, cell.height_px);
    const RgbImage picture = scroller_picture();
    std::string out;
    encoder.encode(picture, out);

    ASSERT_TRUE(out.starts_with(kCursorHome));
    const auto kitty = decode_kitty_picture(std::string_view(out).substr(kCursorHome.size()));
    ASSERT_TRUE(kitty.has_value());
    EXPECT_EQ(kitty->keys.at("a"), "T");
    EXPECT_EQ(kitty->keys.at("s"), "320");
    EXPECT_EQ(kitty->keys.at("v"), "200");
    EXPECT_EQ(kitty->keys.at("c"), std::to_string(kColumns));
    EXPECT_EQ(kitty->keys.at("r"), std::to_string(kRows));
    EXPECT_EQ(kitty->keys.at("q"), "2") << "replies would arrive as keyboard input";
    EXPECT_EQ(kitty->keys.at("C"), "1") << "a moved cursor would scroll the screen";
    EXPECT_EQ(kitty->image.width(), 320);
    EXPECT_TRUE(std::equal(picture.bytes(), picture.bytes() + 320 * 200 * 3, kitty->image.bytes()));
    // A mostly black frame packs into one chunk.
    EXPECT_LT(out.size(), 4096u);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, KittyFrame, kKittyCellSizes);

TEST(KittyFrames, ComeInChunksWhenThePictureDoesNotPack) {
    // Noise hardly packs: the frame takes many chunks, which the decoder holds to the rules.
    RgbImage picture;
    picture.reset(320, 200);
    std::uint32_t seed = 12345;
    for (int n = 0; n < 320 * 200 * 3; ++n) {
        seed = seed * 1103515245 + 12345;
        picture.bytes()[n] = static_cast<std::uint8_t>(seed >> 24);
    }
    PixelFrameEncoder encoder(&kKittyGraphics, kColumns, kRows, 8, 16);
    std::string out;
    encoder.encode(picture, out);
    const auto commands = kitty_commands(std::string_view(out).substr(kCursorHome.size()));
    ASSERT_TRUE(commands.has_value());
    EXPECT_GT(commands->size(), 40u);
    const auto kitty = decode_kitty_picture(std::string_view(out).substr(kCursorHome.size()));
    ASSERT_TRUE(kitty.has_value());
    EXPECT_TRUE(std::equal(picture.bytes(), picture.bytes() + 320 * 200 * 3, kitty->image.bytes()));
}

TEST(KittyFrames, ReplaceOneImageWhichRemoveDeletes) {
    PixelFrameEncoder encoder(&kKittyGraphics, kColumns, kRows, 8, 16);
    RgbImage picture = scroller_picture();
    std::string first, second, removal;
    encoder.encode(picture, first);
    picture.at(8, 15) = {};
    encoder.encode(picture, second);
    encoder.remove(removal);

    const auto one = decode_kitty_picture(std::string_view(first).substr(kCursorHome.size()));
    const auto two = decode_kitty_picture(std::string_view(second).substr(kCursorHome.size()));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->keys.at("i"), two->keys.at("i"));
    EXPECT_EQ(one->keys.at("p"), two->keys.at("p"));
    EXPECT_EQ(one->image.at(8, 15), (Rgb{0, 170, 170}));
    EXPECT_EQ(two->image.at(8, 15), Rgb{});

    const auto deletion = kitty_commands(removal);
    ASSERT_TRUE(deletion.has_value());
    ASSERT_EQ(deletion->size(), 1u);
    EXPECT_EQ(deletion->front().keys.at("a"), "d");
    EXPECT_EQ(deletion->front().keys.at("d"), "I") << "the image's data is to be freed as well";
    EXPECT_EQ(deletion->front().keys.at("i"), one->keys.at("i"));
}

TEST(SixelFrames, AreRemovedWithTheScreenAndFollowThePicture) {
    PixelFrameEncoder encoder(&kSixelGraphics, kColumns, kRows, 8, 16);
    RgbImage picture = scroller_picture();
    std::string first, second, removal;
    encoder.encode(picture, first);
    picture.at(8, 15) = {};
    encoder.encode(picture, second);
    encoder.remove(removal);
    EXPECT_EQ(removal, "\x1b[H\x1b[2J") << "a sixel picture lies in the cells it was drawn into";

    const auto one = decode_sixel(std::string_view(first).substr(kCursorHome.size()));
    const auto two = decode_sixel(std::string_view(second).substr(kCursorHome.size()));
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(near(one->at(16, 30).value_or(Rgb{}), {0, 170, 170}));
    EXPECT_EQ(two->at(16, 30), Rgb{});
}

// Every protocol of the table draws over the cells at the cursor's home and takes its picture away
// with its own removal, under a name of its own.
TEST(PixelFrames, AreDrawnAndRemovedInEveryProtocolOfTheTable) {
    std::set<std::string_view> names;
    for (const PixelProtocol* protocol : kPixelProtocols) {
        SCOPED_TRACE(protocol->setting_name);
        EXPECT_TRUE(names.insert(protocol->setting_name).second);
        EXPECT_NE(protocol->setting_name, "none");
        PixelFrameEncoder encoder(protocol, kColumns, kRows, 8, 16);
        std::string out;
        encoder.encode(scroller_picture(), out);
        EXPECT_TRUE(out.starts_with(kCursorHome));
        EXPECT_GT(out.size(), kCursorHome.size() + 100);
        std::string removal;
        encoder.remove(removal);
        EXPECT_FALSE(removal.empty());
        EXPECT_EQ(removal, protocol->removal);
        EXPECT_EQ(protocol->picture_rows(kRows, kRows + 5), kRows);
    }
}

// Without a protocol, without cells, or in one that draws at the cells' size without that size,
// nothing is drawn and nothing is removed.
TEST(PixelFrames, AreNotMadeWithoutAPictureProtocol) {
    struct Case {
        const char* name;
        const PixelProtocol* protocol;
        int columns, cell_width_px, cell_height_px;
    };
    const Case cases[] = {
        {"none", nullptr, kColumns, 8, 16},
        {"sixel, no cell size", &kSixelGraphics, kColumns, 0, 0},
        {"sixel, no cell height", &kSixelGraphics, kColumns, 8, 0},
        {"kitty, no columns", &kKittyGraphics, 0, 8, 16},
    };
    for (const Case& c : cases) {
        PixelFrameEncoder encoder(c.protocol, c.columns, kRows, c.cell_width_px, c.cell_height_px);
        std::string out;
        encoder.encode(scroller_picture(), out);
        encoder.remove(out);
        EXPECT_EQ(out, "") << c.name;
    }
}

}  // namespace
}  // namespace display::terminal::pixels
