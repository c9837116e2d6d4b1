// What the browser tests compare the board's web page with, as JSON on standard output:
//
//   expected_screens screen T.vga MS   the 25 rows of text that a terminal shows of the PC's
//                                      screen in the snapshot taken at machine time MS (the
//                                      retrace at or after it): the cells of the terminal display,
//                                      blinking characters in that retrace's phase; MS "end" for
//                                      the screen left behind, shown with blinking characters on
//   expected_screens page FILE.ans     the 25 rows of an ANSI page as libvterm draws it, with the
//                                      PC colour number of each cell's foreground and background
//                                      (a blank's foreground is its background), given the page as
//                                      a BBS caller's code page 437 terminal gets and draws it
//   expected_screens glyphs            each of the 256 codes of the VGA's 8 x 16 character set that
//                                      the advert runs with (ADVERT_VGA_ROM or SeaBIOS's): the
//                                      character a UTF-8 terminal is sent for it, and its 16 rows
//                                      (bit 7 the leftmost pixel)
//
// The page is drawn by libvterm, not by the converter the web page is made with, so that the two
// are checked against each other; the glyphs come from the ROM, not from the web font made of it.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "display/cells/cell_screen_builder.h"
#include "display/cells/cp437_characters.h"
#include "display/cells/rom_glyphs.h"
#include "display/pictures/snapshot.h"
#include "pc/vga_palettes.h"
#include "pc/vga_rom.h"
#include "snapshot_retrace.h"
#include "utf8.h"
#include "vterm_screen.h"

namespace {

using namespace display::cells;
using display::pictures::read_snapshot;
using display::testing::snapshot_frame;

constexpr std::uint64_t kBlinkHalfPeriodFrames = 16;

void append_json_string(std::string& json, std::string_view utf8) {
    json += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    json += '"';
}

std::string utf8_of(std::uint8_t code) {
    return std::string(terminal_bytes(CharacterSet::Utf8, code));
}

// `at` is the snapshot's machine time in ms, or "end".
int screen(const char* path, std::string_view at) {
    const auto snapshot = read_snapshot(path);
    if (!snapshot) {
        std::cerr << "expected_screens: no snapshot in " << path << '\n';
        return 1;
    }
    auto load = pc::load_vga_rom(std::string(pc::kDefaultVgaRomPath));
    if (!load.ok()) {
        std::cerr << "expected_screens: " << load.error().text << '\n';
        return 1;
    }
    pc::VisibleState state;
    state.mode = snapshot->mode;
    state.dac = snapshot->dac;
    // The advert leaves the attribute controller as the BIOS loads it for each mode.
    state.text_colour_to_dac =
        state.mode == pc::VideoMode::Text80x25 ? pc::kTextColourToDac : pc::kIdentityColourToDac;
    if (state.mode == pc::VideoMode::Text80x25) {
        std::copy(snapshot->memory.begin(), snapshot->memory.end(), state.text.begin());
    } else {
        std::copy(snapshot->memory.begin(), snapshot->memory.end(), state.graphics.begin());
    }
    state.cursor_column = snapshot->cursor_column;
    state.cursor_row = snapshot->cursor_row;
    if (at == "end") {
        state.blink_on = true;
    } else {
        state.frame = snapshot_frame(std::stoull(std::string(at)));
        state.blink_on = (state.frame / kBlinkHalfPeriodFrames) % 2 == 0;
    }

    CellScreenBuilder builder(font_8x8_of(*load), CellScreenOptions{});
    CellScreen cells;
    builder.build(state, cells);
    std::string json = "{\"rows\": [";
    for (int row = 1; row <= pc::kTextRows; ++row) {
        std::string text;
        for (int column = 1; column <= pc::kTextColumns; ++column)
            text += utf8_of(cells.at(column, row).character);
        if (row > 1) json += ", ";
        append_json_string(json, text);
    }
    std::cout << json << "]}\n";
    return 0;
}

std::uint32_t colour_number(std::uint32_t number, std::uint32_t default_number) {
    return number == display::testing::kDefaultColourNumber ? default_number : number;
}

// What a caller's terminal draws of a bulletin, as UTF-8 for libvterm: the BBS shows the file up to
// its end-of-file mark and takes the code 1 that ends the prompt ("ESC [ D" and the code, wait
// for Enter); the terminal draws code page 437, the codes below 32 that are no controls to it
// (1 to 6, 16 to 25, 28 to 31) as picture characters too.
std::string as_the_caller_gets_it(std::string ansi) {
    if (const auto end = ansi.find('\x1a'); end != std::string::npos) ansi.resize(end);
    static constexpr std::string_view kPromptEnd = "\x1b[D\x01";
    for (auto at = ansi.find(kPromptEnd); at != std::string::npos; at = ansi.find(kPromptEnd, at))
        ansi.erase(at + kPromptEnd.size() - 1, 1);
    std::string utf8;
    for (const char byte : ansi) {
        const auto code = static_cast<std::uint8_t>(byte);
        const bool picture_control =
            (code >= 1 && code <= 6) || (code >= 16 && code <= 25) || (code >= 28 && code <= 31);
        if (code >= 0x80 || picture_control)
            display::testing::append_utf8(utf8, cp437_to_unicode(code));
        else
            utf8 += byte;
    }
    return utf8;
}

int page(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string ansi{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    display::testing::VtermScreen terminal(pc::kTextColumns, pc::kTextRows);
    terminal.feed(as_the_caller_gets_it(ansi), CharacterSet::Utf8);
    const CellScreen cells = terminal.cells(CellColours::Standard16);
    std::string json = "{\"rows\": [";
    for (int row = 1; row <= pc::kTextRows; ++row) {
        std::string text, foregrounds, backgrounds;
        for (int column = 1; column <= pc::kTextColumns; ++column) {
            const Cell& cell = cells.at(column, row);
            text += utf8_of(cell.character);
            if (column > 1) {
                foregrounds += ',';
                backgrounds += ',';
            }
            foregrounds += std::to_string(colour_number(cell.foreground, 7));
            backgrounds += std::to_string(colour_number(cell.background, 0));
        }
        if (row > 1) json += ", ";
        json += "{\"text\": ";
        append_json_string(json, text);
        json += ", \"fg\": [" + foregrounds + "], \"bg\": [" + backgrounds + "]}";
    }
    std::cout << json << "]}\n";
    return 0;
}

int glyphs() {
    auto load = pc::load_vga_rom(pc::vga_rom_path_from_environment());
    if (!load.ok()) {
        std::cerr << "expected_screens: " << load.error().text << '\n';
        return 1;
    }
    std::string json = "{\"glyphs\": [";
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        json += code > 0 ? ", {\"character\": " : "{\"character\": ";
        append_json_string(json, utf8_of(c));
        json += ", \"rows\": [";
        const auto rows = load->glyph_8x16(c);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (row > 0) json += ',';
            json += std::to_string(rows[row]);
        }
        json += "]}";
    }
    std::cout << json << "]}\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "screen" && argc == 4) return screen(argv[2], argv[3]);
    if (mode == "page" && argc == 3) return page(argv[2]);
    if (mode == "glyphs" && argc == 2) return glyphs();
    std::cerr << "usage: expected_screens screen T.vga MS|end | page FILE.ans | glyphs\n";
    return 2;
}
