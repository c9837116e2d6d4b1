#pragma once
// The seam between the emulated PC and whatever shows it: the headless snapshot writer, a terminal,
// a window. The machine calls the display; the display never calls into the program.

#include <cstdint>

#include "pc/visible_state.h"

namespace pc {

class Keyboard;

class Display {
public:
    virtual ~Display() = default;
    // Called at the start of every vertical retrace with the whole visible state.
    virtual void show_frame(const VisibleState& state) = 0;
    // Called whenever the program looks at the keyboard: the display hands over the keys that have
    // arrived up to machine time now_us by feeding them to the keyboard.
    virtual void deliver_keys(std::uint64_t now_us, Keyboard& keyboard) = 0;
    // Called once when the program has ended, with the screen it leaves behind.
    virtual void finish(const VisibleState& final_state) = 0;
};

}  // namespace pc
