#include "display/pixels/pixel_frame_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kitty_decoder.h"
#include "sixel_decoder.h"

namespace display::pixels {
namespace {

using testing::decode_base64;
using testing::decode_sixel;
using testing::kitty_commands;

constexpr int kColumns = 80, kRows = 25;
constexpr std::string_view kCursorHome = "\x1b[H";

// A black mode 0x13 frame with a few lit pixels of scroller colours, at the corners of glyph
// cells and at the screen's edges, each next to black ones.
pictures::RgbImage scroller_picture() {
    pictures::RgbImage picture;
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
pictures::Rgb source_of(const pictures::RgbImage& picture, int x, int y, int width, int height) {
    return picture.at(x * picture.width() / width, y * picture.height() / height);
}

bool near(pictures::Rgb a, pictures::Rgb b) {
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

TEST_P(SixelFrame, CoversTheCellsWithTheEnlargedPicture) {
    const CellSize cell = GetParam();
    const int width = kColumns * cell.width_px, height = kRows * cell.height_px;
    PixelFrameEncoder encoder(PixelProtocol::Sixel, kColumns, kRows, cell.width_px, cell.height_px);
    const pictures::RgbImage picture = scroller_picture();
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
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto got = sixel->at(x, y);
            const pictures::Rgb want = source_of(picture, x, y, width, height);
            if (!got || !near(*got, want)) {
                if (wrong++ == 0) ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, SixelFrame, kCellSizes);

struct KittyImage {
    std::map<std::string, std::string> keys;  // of the first command
    std::vector<std::uint8_t> rgba;
};

std::optional<KittyImage> decode_kitty(std::string_view text) {
    const auto commands = kitty_commands(text);
    if (!commands || commands->empty()) return std::nullopt;
    KittyImage image{commands->front().keys, {}};
    for (const auto& command : *commands) {
        const auto bytes = decode_base64(command.payload);
        if (!bytes) return std::nullopt;
        image.rgba.insert(image.rgba.end(), bytes->begin(), bytes->end());
    }
    if (commands->back().keys.at("m") != "0") return std::nullopt;
    return image;
}

class KittyFrame : public ::testing::TestWithParam<CellSize> {};

TEST_P(KittyFrame, PlacesTheEnlargedPictureOverTheCells) {
    const CellSize cell = GetParam();
    const int width = kColumns * cell.width_px, height = kRows * cell.height_px;
    PixelFrameEncoder encoder(PixelProtocol::Kitty, kColumns, kRows, cell.width_px, cell.height_px);
    const pictures::RgbImage picture = scroller_picture();
    std::string out;
    encoder.encode(picture, out);

    ASSERT_TRUE(out.starts_with(kCursorHome));
    const auto image = decode_kitty(std::string_view(out).substr(kCursorHome.size()));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->keys.at("a"), "T");
    EXPECT_EQ(image->keys.at("f"), "32");
    EXPECT_EQ(image->keys.at("s"), std::to_string(width));
    EXPECT_EQ(image->keys.at("v"), std::to_string(height));
    EXPECT_EQ(image->keys.at("c"), std::to_string(kColumns));
    EXPECT_EQ(image->keys.at("r"), std::to_string(kRows));
    EXPECT_EQ(image->keys.at("q"), "2") << "replies would arrive as keyboard input";
    EXPECT_EQ(image->keys.at("C"), "1") << "a moved cursor would scroll the screen";
    ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(width) * height * 4);

    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const pictures::Rgb got{p[0], p[1], p[2]};
            if (got != source_of(picture, x, y, width, height) || p[3] != 255) {
                if (wrong++ == 0) ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, KittyFrame, kCellSizes);

TEST(KittyFrames, ReplaceOneImageWhichRemoveDeletes) {
    PixelFrameEncoder encoder(PixelProtocol::Kitty, kColumns, kRows, 8, 16);
    pictures::RgbImage picture = scroller_picture();
    std::string first, second, removal;
    encoder.encode(picture, first);
    picture.at(8, 15) = {};
    encoder.encode(picture, second);
    encoder.remove(removal);

    const auto one = decode_kitty(std::string_view(first).substr(kCursorHome.size()));
    const auto two = decode_kitty(std::string_view(second).substr(kCursorHome.size()));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->keys.at("i"), two->keys.at("i"));
    EXPECT_EQ(one->keys.at("p"), two->keys.at("p"));
    // The kept canvas draws the new picture: the pixel put out is black now.
    const std::size_t lit = (static_cast<std::size_t>(15 * 2) * 640 + 8 * 2) * 4;
    EXPECT_EQ(one->rgba[lit + 1], 170);
    EXPECT_EQ(two->rgba[lit + 1], 0);

    const auto deletion = kitty_commands(removal);
    ASSERT_TRUE(deletion.has_value());
    ASSERT_EQ(deletion->size(), 1u);
    EXPECT_EQ(deletion->front().keys.at("a"), "d");
    EXPECT_EQ(deletion->front().keys.at("d"), "I") << "the image's data is to be freed as well";
    EXPECT_EQ(deletion->front().keys.at("i"), one->keys.at("i"));
}

TEST(SixelFrames, NeedNoRemovalAndFollowThePicture) {
    PixelFrameEncoder encoder(PixelProtocol::Sixel, kColumns, kRows, 8, 16);
    pictures::RgbImage picture = scroller_picture();
    std::string first, second, removal;
    encoder.encode(picture, first);
    picture.at(8, 15) = {};
    encoder.encode(picture, second);
    encoder.remove(removal);
    EXPECT_EQ(removal, "");

    const auto one = decode_sixel(std::string_view(first).substr(kCursorHome.size()));
    const auto two = decode_sixel(std::string_view(second).substr(kCursorHome.size()));
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(near(one->at(16, 30).value_or(pictures::Rgb{}), {0, 170, 170}));
    EXPECT_EQ(two->at(16, 30), pictures::Rgb{});
}

TEST(PixelFrames, AreNotMadeWithoutAPictureProtocol) {
    PixelFrameEncoder encoder(PixelProtocol::None, kColumns, kRows, 8, 16);
    std::string out;
    encoder.encode(scroller_picture(), out);
    encoder.remove(out);
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace display::pixels
