#pragma once
// The small emulated PC that `advert` runs on: real-mode memory with the VGA's text memory (B800),
// mode 13h memory (A000) and the VGA BIOS ROM (C000); the VGA's ports (DAC, attribute controller,
// input status register with the vertical retrace bit); the video BIOS (int 10h), the keyboard BIOS
// (int 16h) and the few DOS services the program uses (a millisecond wait, break checking).
//
// The machine owns no thread and no host timer. Time is the Clock's; it moves when the program
// idles: a millisecond wait, a key read with no key, or a poll that learns nothing new. A poll is a
// read of port 3DA or a key test that finds no key; when one follows straight on another poll and
// would give what that kind of poll gave last time, the machine idles until the retrace bit next
// changes (the next moment anything polled can change) and gives the result then. So a retrace
// wait returns exactly at the retrace start, and a polling loop costs the host nothing.
// Whenever machine time passes the start of a vertical retrace, the machine hands the whole
// visible state to the Display, once per retrace, in order. Before every look at the keyboard it
// lets the Display deliver the keys that have arrived.
//
// A Display (or Ctrl-C with break checking on) may end the run from inside any of these calls by
// throwing pc::StopRun (stop_run.h), which only the launcher catches.

#include <array>
#include <cstdint>
#include <span>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/keyboard.h"
#include "pc/stop_run.h"
#include "pc/vga_attribute_controller.h"
#include "pc/vga_dac.h"
#include "pc/vga_rom.h"
#include "pc/visible_state.h"

namespace pc {

// A real-mode address: linear address segment * 16 + offset.
struct FarPointer {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    friend bool operator==(const FarPointer&, const FarPointer&) = default;
};

inline constexpr std::uint16_t kGraphicsMemorySegment =
    0xA000;                                                  // 64 KiB window, 64,000 bytes shown
inline constexpr std::uint16_t kTextMemorySegment = 0xB800;  // 32 KiB, page 0 is 4,000 bytes

namespace ports {
inline constexpr std::uint16_t kAttributeController = 0x3C0;      // index, then data (flip-flop)
inline constexpr std::uint16_t kAttributeControllerRead = 0x3C1;  // data of the selected register
inline constexpr std::uint16_t kDacState = 0x3C7;  // read: 3 after a read index, 0 after a write
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;   // write: entry that 3C9 reads next
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;  // write: entry that 3C9 writes next
inline constexpr std::uint16_t kDacData = 0x3C9;       // red, green, blue of the entry, 6 bits each
inline constexpr std::uint16_t kInputStatus1 = 0x3DA;  // read; also resets the 3C0 flip-flop
inline constexpr std::uint8_t kVerticalRetraceBit = 0x08;  // 3DA bit 3: in vertical retrace
inline constexpr std::uint8_t kDisplayInactiveBit = 0x01;  // 3DA bit 0: no picture being drawn
}  // namespace ports

// The BIOS cursor position, counted from 0 as int 10h takes it (DL column, DH row). The visible
// state reports the same cursor counted from 1.
struct BiosCursor {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    friend bool operator==(const BiosCursor&, const BiosCursor&) = default;
};

// BH of int 10h AX=1130h.
enum class FontSelector : std::uint8_t {
    Int1FVector = 0,  // upper half of the 8 x 8 set, for codes 128 to 255
    Int43Vector = 1,  // the graphics character table: the 8 x 8 set in both modes offered here
    Rom8x8 = 3,
    Rom8x8UpperHalf = 4,
    Rom8x16 = 6,
};

// What int 10h AX=1130h returns.
struct FontInformation {
    FarPointer table;                   // ES:BP
    std::uint16_t bytes_per_character;  // CX: character height of the current mode
    std::uint8_t last_row;              // DL: rows on the screen minus 1
};

class Machine {
  public:
    // Powers on: text mode 03h, screen blank in attribute 07, cursor at the top left, the standard
    // text palette, break checking on. Frames count from clock time 0; the first one shown is the
    // first retrace after construction.
    Machine(Clock& clock, Display& display, VgaRom rom);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- Memory. Unmapped addresses read 0xFF and ignore writes; the ROM ignores writes.
    std::uint8_t read_memory(FarPointer address);
    void write_memory(FarPointer address, std::uint8_t value);
    // Whole-region access for bulk copies. Take the span afresh for each use: the display sees
    // changes made through a span taken since the last retrace, not through one kept from before.
    std::span<std::uint8_t, kTextMemoryBytes> text_memory();          // B800:0000, page 0
    std::span<std::uint8_t, kGraphicsMemoryBytes> graphics_memory();  // A000:0000

    // --- I/O ports. Unknown ports read 0xFF and ignore writes. A read of 3DA is a poll (above).
    std::uint8_t read_port(std::uint16_t port);
    void write_port(std::uint16_t port, std::uint8_t value);

    // --- Video BIOS, int 10h.
    // AH=00h; other modes than these two are ignored. Mode 13h clears its memory and loads the
    // VGA's default 256-colour palette; mode 03h fills text memory with blanks in attribute 07 and
    // loads the text palette (the 64 EGA colours in DAC 0 to 63, the rest black, attribute colours
    // mapped to 0-5, 20, 7, 56-63). Either puts the cursor at the top left.
    void set_video_mode(VideoMode mode);
    VideoMode video_mode();                                   // AH=0Fh
    void set_cursor_position(BiosCursor cursor);              // AH=02h, page 0
    BiosCursor cursor_position();                             // AH=03h, page 0
    FontInformation font_information(FontSelector selector);  // AX=1130h

    // --- Keyboard BIOS, int 16h. Extended keys have character code 0 (Up is 0x4800).
    // AH=01h: whether a key is waiting; the key stays in the buffer. A failed test is a poll.
    bool key_waiting();
    // AH=00h: takes the oldest key (scan code high, character low), idling until one arrives.
    std::uint16_t read_key();

    // --- DOS.
    // Waits exactly ms milliseconds of machine time; the retraces on the way are shown.
    void wait_ms(std::uint32_t ms);
    // With break checking on, a Ctrl-C or Ctrl-Break met at a keyboard look ends the run (StopRun,
    // exit code 130, message "^C"); with it off, Ctrl-C is an ordinary key (0x2E03).
    void set_break_checking(bool on);
    bool break_checking() const { return break_checking_; }

    // --- For the launcher, displays and tests.
    // What a display would show now (time_us is now, frame the last retrace begun).
    const VisibleState& visible_state();
    std::uint64_t now_ns() const { return clock_.now_ns(); }
    Keyboard& keyboard() { return keyboard_; }
    const VgaRom& rom() const { return rom_; }
    const VgaDac& dac() const { return dac_; }

  private:
    void note_operation() { previous_was_poll_ = false; }
    std::uint8_t read_input_status();
    std::uint8_t input_status_at(std::uint64_t ns) const;
    // Lets time pass to deadline_ns, showing every retrace begun on the way.
    void idle_until(std::uint64_t deadline_ns);
    // Shows the retraces that have begun since the last one shown (the real clock moves by itself).
    void show_frames_due();
    void fill_visible_state(std::uint64_t frame, std::uint64_t time_ns);
    void look_at_keyboard();
    void load_text_palette();
    void load_graphics_palette();

    Clock& clock_;
    Display& display_;
    VgaRom rom_;
    Keyboard keyboard_;
    VgaDac dac_;
    VgaAttributeController attribute_controller_;
    VideoMode mode_ = VideoMode::Text80x25;
    BiosCursor cursor_;
    bool break_checking_ = true;
    // For telling a loop of polls that learn nothing from a loop that does something.
    bool previous_was_poll_ = false;
    std::uint8_t last_input_status_ = 0;
    bool last_key_test_failed_ = false;
    std::uint64_t frames_shown_ = 0;  // the retrace at power-on is never shown
    // Whether a memory has changed since the visible state last copied it (saves copying 68 KB at
    // every retrace of a screen that stands still).
    bool text_memory_changed_ = true;
    bool graphics_memory_changed_ = true;
    std::array<std::uint8_t, 0x8000> text_memory_{};
    std::array<std::uint8_t, 0x10000> graphics_memory_{};
    VisibleState visible_{};
};

}  // namespace pc
