#include "advert/palette_fader.h"

#include "pc/machine.h"

namespace advert {

namespace {

void read_dac_entry(pc::Machine& pc, std::uint8_t index, std::uint8_t& red, std::uint8_t& green,
                    std::uint8_t& blue) {
    pc.write_port(pc::ports::kDacReadIndex, index);
    red = pc.read_port(pc::ports::kDacData);
    green = pc.read_port(pc::ports::kDacData);
    blue = pc.read_port(pc::ports::kDacData);
}

void write_dac_entry(pc::Machine& pc, std::uint8_t index, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) {
    pc.write_port(pc::ports::kDacWriteIndex, index);
    pc.write_port(pc::ports::kDacData, red);
    pc.write_port(pc::ports::kDacData, green);
    pc.write_port(pc::ports::kDacData, blue);
}

constexpr std::uint8_t scaled(std::uint8_t level, std::uint8_t component) {
    return static_cast<std::uint8_t>(level * component / kFullLevel);
}

}  // namespace

void save_palette(pc::Machine& pc, PaletteFader& fader) {
    for (int index = 0; index < 256; ++index) {
        DacEntry& entry = fader.saved_palette[index];
        read_dac_entry(pc, static_cast<std::uint8_t>(index), entry.red, entry.green, entry.blue);
    }
}

void set_palette_level(pc::Machine& pc, const PaletteFader& fader, std::uint8_t level) {
    if (level > kFullLevel) level = kFullLevel;
    for (int index = 0; index < 256; ++index) {
        const DacEntry& saved = fader.saved_palette[index];
        write_dac_entry(pc, static_cast<std::uint8_t>(index), scaled(level, saved.red),
                        scaled(level, saved.green), scaled(level, saved.blue));
    }
}

void fade_out(pc::Machine& pc, const PaletteFader& fader, std::uint8_t step_delay_ms) {
    for (int level = kFullLevel; level >= 0; --level) {
        set_palette_level(pc, fader, static_cast<std::uint8_t>(level));
        pc.wait_ms(step_delay_ms);
    }
}

void fade_in(pc::Machine& pc, const PaletteFader& fader, std::uint8_t step_delay_ms) {
    for (int level = 0; level <= kFullLevel; ++level) {
        set_palette_level(pc, fader, static_cast<std::uint8_t>(level));
        pc.wait_ms(step_delay_ms);
    }
}

}  // namespace advert
