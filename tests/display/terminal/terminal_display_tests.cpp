// The terminal display on its own, its link a socket pair with the test as the caller: what it
// sends for the machine's screens, read back as a terminal shows it (libvterm) or as the picture
// it carries, and the keys the caller types.

#include "display/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "caller_socket.h"
#include "display/terminal/pixels/pixel_protocols.h"
#include "kitty_decoder.h"
#include "pc/keyboard.h"
#include "sixel_decoder.h"
#include "test_screens.h"
#include "vterm_screen.h"

namespace display::terminal {
namespace {

using testing::CallerSocket;

constexpr std::uint64_t kFrameUs = 14'286;
// Pictures are sent at most every 40 ms: a frame this much later is always due.
constexpr std::uint64_t kPictureIntervalUs = 40'000;
const std::array<std::uint8_t, cells::kFont8x8Bytes> kBlankFont{};

// A terminal display on the door's end of `socket`, live (keys read from the link).
struct LiveDisplay {
    LiveDisplay(CallerSocket& socket, output::TerminalFeatures features,
                const std::string& said_first = "")
        : connection(socket.door(), socket.door(), false) {
        if (!said_first.empty()) {
            connection.set_telnet_mode(connection::TelnetMode::On);
            socket.send_now(said_first);
            EXPECT_TRUE(connection.take_input(0).ok());
            socket.read_now();  // the telnet offer
        }
        TerminalDisplayConfig config;
        config.features = features;
        display.emplace(config, connection, cells::Font8x8(kBlankFont));
    }
    connection::TerminalConnection connection;
    std::optional<TerminalDisplay> display;
};

// A telnet client's report of its window: IAC SB NAWS columns rows IAC SE.
std::string window_report(int columns, int rows) {
    return std::string("\xff\xfa\x1f", 3) + char(columns >> 8) + char(columns & 0xFF) +
           char(rows >> 8) + char(rows & 0xFF) + "\xff\xf0";
}

pc::VisibleState text_screen(std::string_view row_one, std::uint64_t time_us) {
    pc::VisibleState state = testing::blank_text_screen();
    for (std::size_t i = 0; i < row_one.size(); ++i) {
        testing::put_cell(state, static_cast<int>(i) + 1, 1, static_cast<std::uint8_t>(row_one[i]),
                          0x07);
    }
    state.time_us = time_us;
    return state;
}

// Mode 0x13 with a bar of colour 4 across its top rows.
pc::VisibleState graphics_screen(std::uint64_t time_us) {
    pc::VisibleState state = testing::blank_text_screen();
    state.mode = pc::VideoMode::Graphics320x200;
    for (int x = 0; x < pc::kGraphicsWidth * 8; ++x)
        state.graphics[static_cast<std::size_t>(x)] = 4;
    state.time_us = time_us;
    return state;
}

output::TerminalFeatures pictures_in(const pixels::PixelProtocol* protocol) {
    output::TerminalFeatures features = output::kPlainTerminalFeatures;
    features.pixels = protocol;
    features.cell_width_px = 8;
    features.cell_height_px = 16;
    return features;
}

TEST(TerminalDisplay, SendsTheScreenAndThenOnlyWhatChanged) {
    CallerSocket socket;
    LiveDisplay live(socket, output::kPlainTerminalFeatures);
    testing::VtermScreen terminal;
    live.display->show_frame(text_screen("HELLO", 0));
    const std::string first = socket.read_now();
    terminal.feed(first, cells::CharacterSet::Utf8);
    EXPECT_TRUE(terminal.row_text(1).starts_with("HELLO ")) << terminal.row_text(1);

    live.display->show_frame(text_screen("HEXLO", kFrameUs));
    const std::string second = socket.read_now();
    terminal.feed(second, cells::CharacterSet::Utf8);
    EXPECT_TRUE(terminal.row_text(1).starts_with("HEXLO ")) << terminal.row_text(1);
    EXPECT_LT(second.size() * 20, first.size()) << "one cell changed";

    live.display->show_frame(text_screen("HEXLO", 2 * kFrameUs));
    EXPECT_EQ(socket.read_now(), "") << "nothing changed";
}

// A sixel picture that reached a 25-row terminal's last row would scroll it: there it covers 24
// rows. A kitty picture is placed over the cells and covers all 25.
TEST(TerminalDisplay, DrawsAPictureOverTheRowsItsProtocolMayCover) {
    struct Case {
        const pixels::PixelProtocol* protocol;
        int terminal_rows;
        int picture_rows;
    };
    const Case cases[] = {
        {&pixels::kSixelGraphics, 25, 24},
        {&pixels::kSixelGraphics, 30, 25},
        {&pixels::kKittyGraphics, 25, 25},
        {&pixels::kKittyGraphics, 30, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.protocol->setting_name) + " on " +
                     std::to_string(c.terminal_rows) + " rows");
        CallerSocket socket;
        LiveDisplay live(socket, pictures_in(c.protocol), window_report(80, c.terminal_rows));
        live.display->show_frame(graphics_screen(0));
        const std::string sent = socket.read_now();
        if (c.protocol == &pixels::kSixelGraphics) {
            const auto picture = testing::decode_sixel(sent.substr(sent.find("\x1bP")));
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->raster_width, 80 * 8);
            EXPECT_EQ(picture->raster_height, c.picture_rows * 16);
        } else {
            const auto picture = testing::decode_kitty_picture(sent.substr(sent.find("\x1b_G")));
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->keys.at("c"), "80");
            EXPECT_EQ(picture->keys.at("r"), std::to_string(c.picture_rows));
        }
    }
}

// Back in text mode the picture goes, in its protocol's way, and the text is painted anew. Only
// the text frames go into the terminal here, which would take the pictures' bytes for text.
TEST(TerminalDisplay, TakesThePictureAwayWhenTheTextComesBack) {
    for (const pixels::PixelProtocol* protocol : pixels::kPixelProtocols) {
        SCOPED_TRACE(protocol->setting_name);
        CallerSocket socket;
        LiveDisplay live(socket, pictures_in(protocol));
        testing::VtermScreen terminal;
        live.display->show_frame(text_screen("BEFORE", 0));
        terminal.feed(socket.read_now(), cells::CharacterSet::Utf8);
        live.display->show_frame(graphics_screen(kPictureIntervalUs));
        const std::string picture = socket.read_now();
        EXPECT_LT(picture.find("\x1b[?25l"), picture.find("\x1b[H"))
            << "no text cursor over the picture";
        EXPECT_EQ(picture.find(protocol->removal), std::string::npos);

        live.display->show_frame(text_screen("AFTER", 2 * kPictureIntervalUs));
        std::string back = socket.read_now();
        ASSERT_TRUE(back.starts_with(protocol->removal));
        back.erase(0, protocol->removal.size());
        // The text follows at once, or at the next retrace once the removal has gone out.
        live.display->show_frame(text_screen("AFTER", 2 * kPictureIntervalUs + kFrameUs));
        back += socket.read_now();
        terminal.feed(back, cells::CharacterSet::Utf8);
        EXPECT_TRUE(terminal.row_text(1).starts_with("AFTER ")) << terminal.row_text(1);
        EXPECT_TRUE(terminal.row_text(2).starts_with("      ")) << terminal.row_text(2);
        EXPECT_EQ(back.find("\x1bP"), std::string::npos) << "no sixel picture";
        EXPECT_EQ(back.find("\x1b_G"), std::string::npos) << "no kitty command";
    }
}

TEST(TerminalDisplay, GivesTheKeysTheCallerTypesToTheProgram) {
    CallerSocket socket;
    LiveDisplay live(socket, output::kPlainTerminalFeatures);
    socket.send_now("a\x1b[A");
    pc::Keyboard keyboard;
    live.display->deliver_keys(0, keyboard);
    ASSERT_EQ(keyboard.size(), 2u);
    EXPECT_EQ(keyboard.take(), 0x1E61);
    EXPECT_EQ(keyboard.take(), 0x4800) << "cursor up";
}

}  // namespace
}  // namespace display::terminal
