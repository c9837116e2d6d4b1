#include "advert_machine.h"

#include <stdexcept>

#include "pc/vga_rom.h"

namespace advert::testing {

namespace {

pc::VgaRom LoadRom() {
    pc::VgaRomLoad load = pc::load_vga_rom(pc::vga_rom_path_from_environment());
    if (!load.rom) throw std::runtime_error(load.error);
    return std::move(*load.rom);
}

}  // namespace

void ScriptedDisplay::deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) {
    while (next_ < keys_.size() && keys_[next_].at_us <= now_us) {
        keyboard.press(keys_[next_].key);
        ++next_;
    }
}

AdvertMachine::AdvertMachine() : pc(clock, display, LoadRom()) {}

}  // namespace advert::testing
