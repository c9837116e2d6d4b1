// Int 10h: the video BIOS services the machine offers.

#include <algorithm>

#include "pc/machine.h"
#include "pc/vga_palettes.h"

namespace pc {
namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kLightGreyOnBlack = 0x07;
constexpr std::uint16_t kTextCharacterHeight = 16;     // 400 lines / 25 rows
constexpr std::uint16_t kGraphicsCharacterHeight = 8;  // 200 lines / 25 rows
constexpr std::uint8_t kLastRow = kTextRows - 1;

}  // namespace

void Machine::set_video_mode(VideoMode mode) {
    note_operation();
    show_frames_due();
    if (mode != VideoMode::Text80x25 && mode != VideoMode::Graphics320x200) return;
    mode_ = mode;
    cursor_ = BiosCursor{};
    if (mode == VideoMode::Graphics320x200) {
        std::ranges::fill(graphics_memory_, 0);
        graphics_memory_changed_ = true;
        load_graphics_palette();
        return;
    }
    for (std::size_t cell = 0; cell < text_memory_.size(); cell += 2) {
        text_memory_[cell] = kBlank;
        text_memory_[cell + 1] = kLightGreyOnBlack;
    }
    text_memory_changed_ = true;
    load_text_palette();
}

void Machine::load_text_palette() {
    const std::array<DacColour, kDacEntries> black{};
    dac_.load(black);
    dac_.load(ega_palette());
    attribute_controller_.load_palette(kTextColourToDac);
}

void Machine::load_graphics_palette() {
    dac_.load(vga_default_palette());
    attribute_controller_.load_palette(kIdentityColourToDac);
}

VideoMode Machine::video_mode() {
    note_operation();
    return mode_;
}

void Machine::set_cursor_position(BiosCursor cursor) {
    note_operation();
    cursor_ = cursor;
}

BiosCursor Machine::cursor_position() {
    note_operation();
    return cursor_;
}

FontInformation Machine::font_information(FontSelector selector) {
    note_operation();
    const std::uint16_t height =
        mode_ == VideoMode::Text80x25 ? kTextCharacterHeight : kGraphicsCharacterHeight;
    const std::uint16_t upper_half_8x8 =
        static_cast<std::uint16_t>(rom_.font_8x8_offset() + 128 * kFont8x8BytesPerCharacter);
    FarPointer table{};
    switch (selector) {
        case FontSelector::Int1FVector:
        case FontSelector::Rom8x8UpperHalf:
            table = {kVgaRomSegment, upper_half_8x8};
            break;
        case FontSelector::Int43Vector:
        case FontSelector::Rom8x8:
            table = {kVgaRomSegment, rom_.font_8x8_offset()};
            break;
        case FontSelector::Rom8x16:
            table = {kVgaRomSegment, rom_.font_8x16_offset()};
            break;
    }
    return FontInformation{table, height, kLastRow};
}

}  // namespace pc
