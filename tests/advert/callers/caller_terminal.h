#pragma once
// A BBS caller at the far end of the advert's connection, as the tests and the benchmarks play
// one: libvterm is the caller's terminal, fed what arrives at a link's rate, and its answers go
// back; a caller goes through the whole advert with a key for each screen once it sees that
// screen.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "display/cells/character_set.h"
#include "vterm_screen.h"

namespace advert::testing {

class CallerTerminal {
  public:
    enum class Answers {
        All,                  // as libvterm answers: device attributes, cursor positions
        CursorPositionsOnly,  // as terminals of the ANSI.SYS line answer
        // Cursor positions, and as these terminals answer the rest: kitty (device attributes,
        // the kitty graphics query, its palette, its cells of 8 x 16 pixels), a sixel terminal
        // (sixel among its device attributes, its palette, cells of 10 x 20), a CTerm terminal
        // (its own device attributes only), xterm as a VT340 (sixel among its device attributes,
        // no cell or window size, its sixel area of 880 x 550 pixels).
        Kitty,
        Sixel,
        XtermVt340,
        Cterm,
        // Cursor positions, and as xterm and xterm.js answer the rest: the device attributes of
        // a VT100 with options (no sixel) and the palette; no pictures, no cell size.
        Xterm,
        // Cursor positions, the device attributes of a VT220 (no sixel), and its palette in one
        // answer of all 16 entries in the long colour form, as some terminals join them.
        JoinedPalette,
        // Cursor positions, and as the board's web page's xterm.js with its image add-on answers
        // the rest: the device attributes of a VT220 with sixel, the palette, cells of 8 x 16
        // pixels (the VGA font at 16 px) and the sixel area of 640 x 400.
        XtermJsImages,
        Nothing,  // a terminal that answers no question at all
    };
    // The colours the answering terminals give for their palette entries 0 to 15.
    static constexpr std::uint32_t palette_colour(int n) {
        return 0x102030u + static_cast<std::uint32_t>(n) * 0x010101u;
    }
    // `fd` is the caller's end of the connection (not closed here); 0 bytes a second reads at once.
    CallerTerminal(int fd, display::cells::CharacterSet characters, int bytes_per_second,
                   Answers answers, int columns = 80, int rows = 25);

    // Reads what arrived (at most 10 ms worth at the link's rate, waiting up to 10 ms) and
    // answers what the terminal has to.
    void step();
    void type(std::string_view bytes);
    bool closed() const { return closed_; }
    display::testing::VtermScreen& screen() { return screen_; }
    const std::string& received() const { return received_; }
    // Whether a picture (kitty graphics or sixel) has come since the first `from` bytes.
    bool picture_received(std::size_t from = 0) const;

  private:
    std::string answers_to_questions();

    int fd_;
    display::cells::CharacterSet characters_;
    int bytes_per_second_;
    Answers answers_;
    display::testing::VtermScreen screen_;
    std::string received_;
    bool closed_ = false;
    std::array<std::size_t, 6> searched_to_{};  // per question, how far received_ was searched
};

// What the caller's screen shows.
bool shows_framed_screen(const display::testing::VtermScreen& screen);
bool framed_window_is_empty(const display::testing::VtermScreen& screen);
bool shows_contact_screen(const display::testing::VtermScreen& screen);
bool shows_closing_line(const display::testing::VtermScreen& screen);
bool is_blank(const display::testing::VtermScreen& screen);

struct CallerRun {
    std::string failure;          // empty when every screen came, each waiting for its key
    double key_to_change_s = -1;  // the framed screen's key to its window cleared
    double catch_up_s = -1;       // the advert's end to the closing line on the caller's screen
    double run_s = 0;             // from the start to the closing line
    std::string framed_top_row;   // row 1 as the framed screen showed, as code page 437
};

// Goes through the advert as a caller: each screen that waits for a key is watched for a while
// (so that one ending by itself, on a key meant for an earlier one, is caught), then gets its key
// of `keys` (framed screen, contact screen, scroller). `advert_ended` says whether the advert has
// ended.
CallerRun play_through_advert(CallerTerminal& caller, const std::function<bool()>& advert_ended,
                              const std::array<std::string_view, 3>& keys,
                              std::chrono::seconds limit);

}  // namespace advert::testing
