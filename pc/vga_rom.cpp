#include "pc/vga_rom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/protected_path.h"
#include "common/quoted_value.h"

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

// Closes the file when the load is over, however it ends. The image is reached as every file of the
// programs, following links only as the protection of shared directories allows. The open does not
// wait on a FIFO, which is then refused as no regular file.
struct OpenFile {
    explicit OpenFile(const std::string& path)
        : descriptor(bbs::open_protected(path, O_RDONLY | O_NONBLOCK)) {}
    ~OpenFile() {
        if (descriptor >= 0) close(descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor;
};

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

bbs::MessageResult<VgaRom> load_vga_rom(const std::string& path) {
    const auto failure = [&path](const std::string& reason) {
        return bbs::error_message("cannot use the VGA BIOS ROM image " + bbs::quoted_value(path) +
                                  ": " + reason);
    };
    const OpenFile file(path);
    if (file.descriptor < 0) return failure(std::strerror(errno));
    struct stat status {};
    if (fstat(file.descriptor, &status) != 0) return failure(std::strerror(errno));
    if (S_ISDIR(status.st_mode)) return failure(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) return failure("not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > kSegmentBytes) {
        return failure("larger than the 64 KiB of segment C000");
    }
    std::vector<std::uint8_t> image(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (filled < image.size()) {
        const ssize_t got = read(file.descriptor, image.data() + filled, image.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure(std::strerror(errno));
        if (got == 0) return failure("shorter than its size");
        filled += static_cast<std::size_t>(got);
    }
    std::optional<VgaRom> rom = VgaRom::from_image(std::move(image));
    if (!rom) return failure("no 8x8 and 8x16 character sets in it");
    return std::move(*rom);
}

std::string vga_rom_path_from_environment() {
    const char* override_path = std::getenv(std::string(kVgaRomPathVariable).c_str());
    if (override_path != nullptr && *override_path != '\0') return override_path;
    return std::string(kDefaultVgaRomPath);
}

}  // namespace pc
