#pragma once
// What the machine tests share: a display that records what it is shown and delivers scripted keys,
// ROM images, and the retrace wait as programs write it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/vga_rom.h"

namespace pc_test {

struct ShownFrame {
    std::uint64_t frame;
    std::uint64_t time_us;
    bool blink_on;
    pc::VideoMode mode;
    std::uint8_t first_character;  // B800:0000
    std::uint8_t last_pixel;       // A000:63999
};

struct ScriptedKey {
    std::uint64_t time_us;  // delivered at the first keyboard look at or after this time
    std::uint16_t key;
};

class RecordingDisplay final : public pc::Display {
  public:
    std::vector<ShownFrame> frames;
    std::vector<ScriptedKey> keys;
    std::vector<std::uint64_t> keyboard_looks_us;

    void show_frame(const pc::VisibleState& state) override {
        frames.push_back({state.frame, state.time_us, state.blink_on, state.mode, state.text[0],
                          state.graphics[pc::kGraphicsMemoryBytes - 1]});
    }
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override {
        keyboard_looks_us.push_back(now_us);
        while (next_key_ < keys.size() && keys[next_key_].time_us <= now_us) {
            keyboard.press(keys[next_key_++].key);
        }
    }
    void finish(const pc::VisibleState&) override {}

  private:
    std::size_t next_key_ = 0;
};

// A small image with an 8 x 8 set at 0x1000 and an 8 x 16 set at 0x2000; code c's rows are all c.
pc::VgaRom synthetic_rom();
inline constexpr std::uint16_t kSynthetic8x8Offset = 0x1000;
inline constexpr std::uint16_t kSynthetic8x16Offset = 0x2000;

// A machine powered on at virtual time 0, with the synthetic ROM and a recording display.
class MachineTest : public ::testing::Test {
  protected:
    pc::VirtualClock clock;
    RecordingDisplay display;
    std::unique_ptr<pc::Machine> machine =
        std::make_unique<pc::Machine>(clock, display, synthetic_rom());
};

// The installed VGA BIOS image (the setup script installs it).
pc::VgaRom system_rom();

// Waits for the start of a vertical retrace as programs for the VGA do: while bit 3 of 3DA is set,
// then while it is clear. Returns the number of reads of 3DA.
int wait_retrace(pc::Machine& machine);

std::vector<std::uint8_t> read_file_bytes(const std::string& path);

}  // namespace pc_test
