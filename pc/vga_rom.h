#pragma once
// The VGA BIOS ROM image that the emulated PC maps at C000:0000, and the character tables inside
// it. The image is Debian's SeaBIOS plain ISA VGA BIOS, read at run time (it is never part of this
// repository).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace pc {

inline constexpr std::uint16_t kVgaRomSegment = 0xC000;
inline constexpr std::string_view kDefaultVgaRomPath = "/usr/share/seabios/vgabios-isavga.bin";
// Environment variable that names another ROM image (tests, other installations).
inline constexpr std::string_view kVgaRomPathVariable = "ADVERT_VGA_ROM";

inline constexpr int kCharacterCount = 256;
inline constexpr int kFont8x8BytesPerCharacter = 8;
inline constexpr int kFont8x16BytesPerCharacter = 16;

class VgaRom {
  public:
    // Checks an image and finds its two character tables; nothing when either table is missing.
    static std::optional<VgaRom> from_image(std::vector<std::uint8_t> image);

    std::span<const std::uint8_t> bytes() const { return image_; }
    // Offsets within the image (and so within segment C000) of the 8 x 8 and 8 x 16 tables:
    // bytes_per_character bytes per code, top row first, bit 7 the leftmost pixel.
    std::uint16_t font_8x8_offset() const { return font_8x8_offset_; }
    std::uint16_t font_8x16_offset() const { return font_8x16_offset_; }
    // The rows of one character's shape.
    std::span<const std::uint8_t, 8> glyph_8x8(std::uint8_t code) const;
    std::span<const std::uint8_t, 16> glyph_8x16(std::uint8_t code) const;

  private:
    VgaRom(std::vector<std::uint8_t> image, std::uint16_t offset_8x8, std::uint16_t offset_8x16);
    std::vector<std::uint8_t> image_;
    std::uint16_t font_8x8_offset_;
    std::uint16_t font_8x16_offset_;
};

// Reads and checks the ROM image at path: it must exist, be readable, fit the 64 KiB of segment
// C000, and hold both character tables. Either a usable ROM or a one-line reason (naming the file)
// why there is none.
bbs::MessageResult<VgaRom> load_vga_rom(const std::string& path);

// The path the environment asks for (ADVERT_VGA_ROM when set and not empty), else the default.
std::string vga_rom_path_from_environment();

}  // namespace pc
