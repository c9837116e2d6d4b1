#include "display/terminal/output/terminal_reset.h"

namespace display::terminal::output {

namespace {

void put_hex_byte(ShortBytes& bytes, std::uint32_t value) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    bytes.put(kDigits[value >> 4 & 0xF]);
    bytes.put(kDigits[value & 0xF]);
}

void append_palette_give_back(const TerminalModes& modes, std::string& out) {
    bool any = false;
    for (int index = 0; index < 16; ++index) {
        if ((modes.terminal_palette_known >> index & 1) == 0) continue;
        ShortBytes entry;
        put_palette_entry(entry, !any, index,
                          modes.terminal_palette[static_cast<std::size_t>(index)]);
        out += entry.view();
        any = true;
    }
    if (any) out += kStringTerminator;
    out += kResetPalette;
}

}  // namespace

void put_palette_entry(ShortBytes& entry, bool first, int index, std::uint32_t rgb) {
    entry.put(first ? "\x1b]4;" : ";");
    entry.put_number(index);
    entry.put(";rgb:");
    put_hex_byte(entry, rgb >> 16);
    entry.put('/');
    put_hex_byte(entry, rgb >> 8);
    entry.put('/');
    put_hex_byte(entry, rgb);
}

void append_terminal_reset(const TerminalModes& modes, std::string& out) {
    if (modes.scroll_region) out += kResetScrollRegion;
    if (modes.margins_mode) out += kMarginsModeOff;
    if (modes.palette) append_palette_give_back(modes, out);
    out += kResetColours;
}

}  // namespace display::terminal::output
