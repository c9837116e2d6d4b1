#pragma once
// What the monitor of the emulated PC shows at one vertical retrace: everything a display needs to
// draw the frame, and nothing of the machine's inner workings.

#include <array>
#include <cstdint>

namespace pc {

enum class VideoMode : std::uint8_t {
    Text80x25 = 0x03,     // colour text, 80 x 25 cells of character and attribute
    Graphics320x200 = 0x13,  // 256 colours, one byte a pixel
};

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextMemoryBytes = kTextColumns * kTextRows * 2;  // 4,000
inline constexpr int kGraphicsWidth = 320;
inline constexpr int kGraphicsHeight = 200;
inline constexpr int kGraphicsMemoryBytes = kGraphicsWidth * kGraphicsHeight;  // 64,000
inline constexpr int kDacEntries = 256;

struct DacColour {
    std::uint8_t red = 0, green = 0, blue = 0;  // 6-bit intensities, 0 to 63
};

struct VisibleState {
    VideoMode mode = VideoMode::Text80x25;
    std::array<std::uint8_t, kTextMemoryBytes> text{};          // B800:0000, character then attribute
    std::array<std::uint8_t, kGraphicsMemoryBytes> graphics{};  // A000:0000
    std::array<DacColour, kDacEntries> dac{};
    // Text colour n (0 to 15) of an attribute shows DAC entry text_colour_to_dac[n]
    // (the attribute controller's palette registers).
    std::array<std::uint8_t, 16> text_colour_to_dac{};
    std::uint8_t cursor_column = 1;  // from 1, follows the BIOS cursor
    std::uint8_t cursor_row = 1;     // from 1
    bool blink_on = true;  // phase shared by blinking characters and the cursor: 16 frames on, 16 off
    std::uint64_t frame = 0;         // retraces since power-on
    std::uint64_t time_us = 0;       // machine time of this retrace, microseconds since power-on
};

}  // namespace pc
