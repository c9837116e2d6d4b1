#include "vterm_screen.h"

#include <vterm.h>

#include <charconv>
#include <string>

#include "display/cells/cp437_characters.h"
#include "display/terminal/output/terminal_pen.h"
#include "utf8.h"

namespace display::testing {
namespace {

std::uint32_t rgb_of(VTermColor colour) {
    return static_cast<std::uint32_t>(colour.rgb.red) << 16 |
           static_cast<std::uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
}

int pc_colour_of_ansi(int ansi) {
    for (int n = 0; n < 8; ++n) {
        if (terminal::output::kAnsiIndexOfPcColour[n] == (ansi & 7)) return n + (ansi & 8);
    }
    return 0;
}

// "rgb:rr/gg/bb" as 0xRRGGBB.
bool parse_rgb(std::string_view spec, std::uint32_t& rgb) {
    if (spec.size() != 12 || spec.substr(0, 4) != "rgb:") return false;
    rgb = 0;
    for (int part = 0; part < 3; ++part) {
        unsigned value = 0;
        const char* first = spec.data() + 4 + part * 3;
        if (std::from_chars(first, first + 2, value, 16).ptr != first + 2) return false;
        rgb = rgb << 8 | value;
    }
    return true;
}

}  // namespace

struct VtermScreen::Callbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            static_cast<VtermScreen*>(user)->cursor_visible_ = value->boolean != 0;
        }
        if (prop == VTERM_PROP_ALTSCREEN) {
            static_cast<VtermScreen*>(user)->alternate_screen_ = value->boolean != 0;
        }
        return 1;
    }

    // libvterm leaves OSC 4 (set colours) and OSC 104 (reset them) to its user.
    static int osc(const char* command, std::size_t length, void* user) {
        auto& screen = *static_cast<VtermScreen*>(user);
        std::string_view text(command, length);
        if (text == "104") {
            screen.palette_ = screen.default_palette_;
            return 1;
        }
        if (text.substr(0, 2) != "4;") return 0;
        text.remove_prefix(2);
        while (!text.empty()) {
            const auto index_end = text.find(';');
            if (index_end == std::string_view::npos) return 0;
            const auto spec_end = text.find(';', index_end + 1);
            int index = 0;
            std::from_chars(text.data(), text.data() + index_end, index);
            std::uint32_t rgb = 0;
            if (!parse_rgb(text.substr(index_end + 1, spec_end - index_end - 1), rgb)) return 0;
            if (index >= 0 && index < 16) screen.palette_[index] = rgb;
            text =
                spec_end == std::string_view::npos ? std::string_view{} : text.substr(spec_end + 1);
        }
        return 1;
    }
};

void VtermScreen::VtermDeleter::operator()(VTerm* vt) const {
    vterm_free(vt);
}

VtermScreen::VtermScreen(int columns, int rows)
    : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
    vterm_set_utf8(vt_.get(), 1);
    VTermScreen* screen = vterm_obtain_screen(vt_.get());
    static const VTermScreenCallbacks kScreenCallbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = &Callbacks::settermprop,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    static const VTermParserCallbacks kFallbacks = {
        .text = nullptr,
        .control = nullptr,
        .escape = nullptr,
        .csi = nullptr,
        .osc = &Callbacks::osc,
        .dcs = nullptr,
        .resize = nullptr,
    };
    vterm_screen_set_callbacks(screen, &kScreenCallbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen, &kFallbacks, this);
    vterm_screen_reset(screen, 1);
    const VTermState* state = vterm_obtain_state(vt_.get());
    for (int index = 0; index < 16; ++index) {
        VTermColor colour;
        vterm_state_get_palette_color(state, index, &colour);
        default_palette_[index] = rgb_of(colour);
    }
    palette_ = default_palette_;
}

VtermScreen::~VtermScreen() = default;

void VtermScreen::feed(std::string_view bytes, cells::CharacterSet characters) {
    if (characters == cells::CharacterSet::Utf8) {
        vterm_input_write(vt_.get(), bytes.data(), bytes.size());
        return;
    }
    std::string converted;
    for (char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code < 0x80) {
            converted += byte;
        } else {
            append_utf8(converted, cells::cp437_to_unicode(code));
        }
    }
    vterm_input_write(vt_.get(), converted.data(), converted.size());
}

void VtermScreen::set_default_colours(std::uint32_t foreground, std::uint32_t background) {
    VTermColor fg;
    VTermColor bg;
    vterm_color_rgb(&fg, foreground >> 16 & 0xFF, foreground >> 8 & 0xFF, foreground & 0xFF);
    vterm_color_rgb(&bg, background >> 16 & 0xFF, background >> 8 & 0xFF, background & 0xFF);
    vterm_state_set_default_colors(vterm_obtain_state(vt_.get()), &fg, &bg);
}

cells::CellScreen VtermScreen::cells(cells::CellColours colours) const {
    const VTermScreen* screen = vterm_obtain_screen(vt_.get());
    cells::CellScreen result;
    for (int row = 1; row <= std::min(rows_, pc::kTextRows); ++row) {
        for (int column = 1; column <= std::min(columns_, pc::kTextColumns); ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
            cells::Cell& out = result.at(column, row);
            const char32_t c = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            const cells::Cp437Lookup code = cells::unicode_to_cp437(c);
            out.character = code.found ? code.code : '?';
            if (colours == cells::CellColours::Rgb24) {
                vterm_screen_convert_color_to_rgb(screen, &cell.fg);
                vterm_screen_convert_color_to_rgb(screen, &cell.bg);
                out.foreground = rgb_of(cell.fg);
                out.background = rgb_of(cell.bg);
            } else {
                out.foreground =
                    VTERM_COLOR_IS_INDEXED(&cell.fg)
                        ? pc_colour_of_ansi(cell.fg.indexed.idx) | (cell.attrs.bold ? 8 : 0)
                        : kDefaultColourNumber;
                out.background = VTERM_COLOR_IS_INDEXED(&cell.bg)
                                     ? pc_colour_of_ansi(cell.bg.indexed.idx)
                                     : kDefaultColourNumber;
            }
            out = cells::normalised(out);
        }
    }
    for (int n = 0; n < 16; ++n) {
        result.palette[n] = palette_[n < 8 ? terminal::output::kAnsiIndexOfPcColour[n]
                                           : 8 + terminal::output::kAnsiIndexOfPcColour[n - 8]];
    }
    result.cursor_column = static_cast<std::uint8_t>(cursor_column());
    result.cursor_row = static_cast<std::uint8_t>(cursor_row());
    result.cursor_visible = cursor_visible_;
    return result;
}

int VtermScreen::cursor_column() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos.col + 1;
}

int VtermScreen::cursor_row() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos.row + 1;
}

std::string VtermScreen::row_text(int row) const {
    const VTermScreen* screen = vterm_obtain_screen(vt_.get());
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
        const char32_t c = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        const cells::Cp437Lookup code = cells::unicode_to_cp437(c);
        text += static_cast<char>(code.found ? code.code : '?');
    }
    return text;
}

std::string VtermScreen::take_answers() {
    std::string answers;
    char buffer[256];
    while (const std::size_t got = vterm_output_read(vt_.get(), buffer, sizeof buffer))
        answers.append(buffer, got);
    return answers;
}

}  // namespace display::testing
