#include "pc/vga_rom.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

namespace pc {
namespace {

constexpr std::size_t kSegmentBytes = 0x10000;

// Every IBM character set begins with the blank (code 0) and the smiling face (code 1).
constexpr std::array<std::uint8_t, 16> kFont8x8Start = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // code 0
    0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E,  // code 1
};
constexpr std::array<std::uint8_t, 32> kFont8x16Start = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00,
};

// Offset of the table that starts with `start` and has room for all 256 characters.
std::optional<std::size_t> find_table(std::span<const std::uint8_t> image,
                                      std::span<const std::uint8_t> start,
                                      std::size_t table_bytes) {
    const auto found = std::ranges::search(image, start);
    if (found.empty()) return std::nullopt;
    const auto offset = static_cast<std::size_t>(found.begin() - image.begin());
    if (offset + table_bytes > image.size()) return std::nullopt;
    return offset;
}

}  // namespace

VgaRom::VgaRom(std::vector<std::uint8_t> image, std::uint16_t offset_8x8, std::uint16_t offset_8x16)
    : image_(std::move(image)), font_8x8_offset_(offset_8x8), font_8x16_offset_(offset_8x16) {}

std::optional<VgaRom> VgaRom::from_image(std::vector<std::uint8_t> image) {
    if (image.size() > kSegmentBytes) return std::nullopt;
    const auto table_8x8 =
        find_table(image, kFont8x8Start, kCharacterCount * kFont8x8BytesPerCharacter);
    const auto table_8x16 =
        find_table(image, kFont8x16Start, kCharacterCount * kFont8x16BytesPerCharacter);
    if (!table_8x8 || !table_8x16) return std::nullopt;
    return VgaRom(std::move(image), static_cast<std::uint16_t>(*table_8x8),
                  static_cast<std::uint16_t>(*table_8x16));
}

std::span<const std::uint8_t, 8> VgaRom::glyph_8x8(std::uint8_t code) const {
    return std::span<const std::uint8_t, 8>(
        image_.data() + font_8x8_offset_ + code * kFont8x8BytesPerCharacter, 8);
}

std::span<const std::uint8_t, 16> VgaRom::glyph_8x16(std::uint8_t code) const {
    return std::span<const std::uint8_t, 16>(
        image_.data() + font_8x16_offset_ + code * kFont8x16BytesPerCharacter, 16);
}

VgaRomLoad load_vga_rom(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, "cannot read the VGA BIOS ROM image " + path};
    std::vector<std::uint8_t> image;
    image.reserve(kSegmentBytes);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) return {std::nullopt, "cannot read the VGA BIOS ROM image " + path};
    if (static_cast<std::size_t>(size) > kSegmentBytes) {
        return {std::nullopt, "the VGA BIOS ROM image " + path + " is larger than 64 KiB"};
    }
    file.seekg(0);
    image.resize(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(image.data()), size)) {
        return {std::nullopt, "cannot read the VGA BIOS ROM image " + path};
    }
    std::optional<VgaRom> rom = VgaRom::from_image(std::move(image));
    if (!rom) {
        return {std::nullopt,
                "the VGA BIOS ROM image " + path + " holds no 8x8 and 8x16 character sets"};
    }
    return {std::move(rom), {}};
}

std::string vga_rom_path_from_environment() {
    const char* override_path = std::getenv(std::string(kVgaRomPathVariable).c_str());
    if (override_path != nullptr && *override_path != '\0') return override_path;
    return std::string(kDefaultVgaRomPath);
}

}  // namespace pc
