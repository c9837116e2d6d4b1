// A machine for checking the advert's routines one by one: virtual time, the real VGA BIOS ROM and
// a display that presses keys at given machine times and can look at every frame it is shown.

#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace advert::testing {

class ScriptedDisplay final : public pc::Display {
  public:
    // Keys must be added in the order of their times.
    void press_at_ms(std::uint64_t ms, std::uint16_t key) { keys_.push_back({ms * 1000, key}); }
    // Called at every retrace with what the screen shows.
    std::function<void(const pc::VisibleState&)> on_frame;

    void show_frame(const pc::VisibleState& state) override {
        if (on_frame) on_frame(state);
    }
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override;
    void finish(const pc::VisibleState&) override {}

  private:
    struct Key {
        std::uint64_t at_us;
        std::uint16_t key;
    };
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

// Powered on at machine time 0 in text mode; throws when the ROM image cannot be loaded.
struct AdvertMachine {
    AdvertMachine();

    std::uint64_t now_ms() const { return pc.now_ns() / 1'000'000; }

    pc::VirtualClock clock;
    ScriptedDisplay display;
    pc::Machine pc;
};

// Text memory offset of cell (column, row), both from 1.
constexpr std::size_t cell_offset(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * 80 + (column - 1)) * 2);
}

// The text cells in which two screens differ, one line each ("" when they are equal): a short,
// readable account of a fault in a whole-screen comparison.
std::string differing_cells(std::span<const std::uint8_t> actual,
                            std::span<const std::uint8_t> expected);

}  // namespace advert::testing
