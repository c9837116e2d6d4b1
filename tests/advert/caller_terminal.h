#pragma once
// A BBS caller at the far end of the advert's connection, as the tests and the benchmarks play
// one: libvterm is the caller's terminal, fed what arrives at a link's rate, and its answers go
// back; a caller goes through the whole advert with a key for each screen once it sees that
// screen.

#include <array>
#include <chrono>
#include <cstddef>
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
    };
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

  private:
    int fd_;
    display::cells::CharacterSet characters_;
    int bytes_per_second_;
    Answers answers_;
    display::testing::VtermScreen screen_;
    std::string received_;
    bool closed_ = false;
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
