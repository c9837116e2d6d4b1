#include "test_machine.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pc_test {

pc::VgaRom synthetic_rom() {
    std::vector<std::uint8_t> image(0x3000, 0);
    for (int code = 2; code < 256; ++code) {
        for (int row = 0; row < 8; ++row)
            image[kSynthetic8x8Offset + code * 8 + row] = code;
        for (int row = 0; row < 16; ++row)
            image[kSynthetic8x16Offset + code * 16 + row] = code;
    }
    const std::uint8_t smiley_8x8[8] = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
    const std::uint8_t smiley_8x16[16] = {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD,
                                          0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00};
    std::copy(std::begin(smiley_8x8), std::end(smiley_8x8),
              image.begin() + kSynthetic8x8Offset + 8);
    std::copy(std::begin(smiley_8x16), std::end(smiley_8x16),
              image.begin() + kSynthetic8x16Offset + 16);
    std::optional<pc::VgaRom> rom = pc::VgaRom::from_image(std::move(image));
    if (!rom) throw std::logic_error("synthetic ROM has no character sets");
    return std::move(*rom);
}

pc::VgaRom system_rom() {
    bbs::MessageResult<pc::VgaRom> load = pc::load_vga_rom(std::string(pc::kDefaultVgaRomPath));
    if (!load.ok()) throw std::runtime_error(load.error().text);
    return std::move(*load);
}

int wait_retrace(pc::Machine& machine) {
    int reads = 0;
    while (++reads, machine.read_port(pc::ports::kInputStatus1) & pc::ports::kVerticalRetraceBit) {
    }
    while (++reads,
           !(machine.read_port(pc::ports::kInputStatus1) & pc::ports::kVerticalRetraceBit)) {
    }
    return reads;
}

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace pc_test
