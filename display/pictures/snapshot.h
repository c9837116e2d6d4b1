#pragma once
// The .vga snapshot: what the machine showed at one moment, byte for byte.
//   1 byte      video mode, 0x03 or 0x13
//   2 bytes     cursor column and row, from 1
//   768 bytes   the DAC, red, green and blue of each entry in turn, 6-bit
//   then        the 4,000 bytes of text memory (mode 0x03) or the 64,000 of mode 0x13 memory

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "pc/visible_state.h"

namespace display::pictures {

inline constexpr std::size_t kSnapshotHeaderBytes = 1 + 2 + 3 * pc::kDacEntries;  // 771

struct Snapshot {
    pc::VideoMode mode = pc::VideoMode::Text80x25;
    std::uint8_t cursor_column = 1;
    std::uint8_t cursor_row = 1;
    std::array<pc::DacColour, pc::kDacEntries> dac{};
    // The screen memory of the mode: 4,000 or 64,000 bytes.
    std::vector<std::uint8_t> memory;

    // Text mode; column and row from 1.
    std::uint8_t character(int column, int row) const { return memory[cell_offset(column, row)]; }
    std::uint8_t attribute(int column, int row) const {
        return memory[cell_offset(column, row) + 1];
    }
    // The 80 character bytes of a text row, from 1.
    std::string row_text(int row) const;
    // Mode 0x13; x and y from 0.
    std::uint8_t pixel(int x, int y) const { return memory[y * pc::kGraphicsWidth + x]; }

  private:
    static std::size_t cell_offset(int column, int row) {
        return static_cast<std::size_t>(((row - 1) * pc::kTextColumns + (column - 1)) * 2);
    }
};

std::vector<std::uint8_t> encode_snapshot(const pc::VisibleState& state);
// Nothing unless the bytes are a whole snapshot: a known mode, the exact size for it, and DAC
// values within 6 bits.
std::optional<Snapshot> decode_snapshot(std::span<const std::uint8_t> bytes);

bbs::MessageResult<> write_snapshot(const std::filesystem::path& path,
                                    const pc::VisibleState& state);
std::optional<Snapshot> read_snapshot(const std::filesystem::path& path);

}  // namespace display::pictures
