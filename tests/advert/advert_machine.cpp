#include "advert_machine.h"

#include <cstdio>
#include <stdexcept>

#include "pc/vga_rom.h"

namespace advert::testing {

namespace {

pc::VgaRom load_rom() {
    bbs::MessageResult<pc::VgaRom> load = pc::load_vga_rom(pc::vga_rom_path_from_environment());
    if (!load.ok()) throw std::runtime_error(load.error().text);
    return std::move(*load);
}

}  // namespace

void ScriptedDisplay::deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) {
    while (next_ < keys_.size() && keys_[next_].at_us <= now_us) {
        keyboard.press(keys_[next_].key);
        ++next_;
    }
}

std::string differing_cells(std::span<const std::uint8_t> actual,
                            std::span<const std::uint8_t> expected) {
    if (actual.size() != expected.size()) return "sizes differ";
    std::string differences;
    int shown = 0;
    for (std::size_t i = 0; i + 1 < actual.size(); i += 2) {
        if (actual[i] == expected[i] && actual[i + 1] == expected[i + 1]) continue;
        if (++shown > 20) return differences + "...\n";
        char line[80];
        std::snprintf(line, sizeof line, "cell (%zu, %zu): %02X/%02X instead of %02X/%02X\n",
                      i / 2 % 80 + 1, i / 160 + 1, actual[i], actual[i + 1], expected[i],
                      expected[i + 1]);
        differences += line;
    }
    return differences;
}

AdvertMachine::AdvertMachine() : pc(clock, display, load_rom()) {}

}  // namespace advert::testing
