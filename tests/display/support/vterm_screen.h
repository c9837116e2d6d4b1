#pragma once
// A terminal for the display tests: libvterm fed the bytes a terminal display sends, read back as
// the cell screen it shows, so that tests compare what the terminal shows rather than bytes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "display/cells/cell_screen.h"
#include "display/terminal/output/terminal_features.h"

struct VTerm;

namespace display::testing {

class VtermScreen {
  public:
    explicit VtermScreen(int columns = pc::kTextColumns, int rows = pc::kTextRows);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    // Code page 437 streams are fed as the Unicode characters of their bytes from 128 up (the
    // encoders send no such byte inside an escape sequence), as libvterm would otherwise take
    // 128 to 159 as C1 controls.
    void feed(std::string_view bytes, cells::CharacterSet characters);

    // The colours the terminal draws with before any SGR, as 0xRRGGBB.
    void set_default_colours(std::uint32_t foreground, std::uint32_t background);

    // The cells within 80 x 25 as the terminal shows them, normalised, characters mapped back to
    // code page 437 ('?' for one that has no code). Rgb24 colours are the RGB the terminal
    // resolved; Standard16 ones are PC colour numbers from the ANSI index (and bold for the
    // foreground), 0xFF for the terminal's default colours. The palette is the 16 colours as set
    // by OSC 4, by PC colour number; the cursor is the terminal's.
    cells::CellScreen cells(cells::CellColours colours) const;

    int cursor_column() const;  // from 1
    int cursor_row() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_screen_; }
    // The characters of a row (from 1) as code page 437, as many as the terminal is wide.
    std::string row_text(int row) const;
    // What the terminal has answered since the last call (device attributes, cursor positions),
    // for the program that asked.
    std::string take_answers();

  private:
    struct Callbacks;
    struct VtermDeleter {
        void operator()(VTerm* vt) const;
    };

    std::unique_ptr<VTerm, VtermDeleter> vt_;
    int columns_;
    int rows_;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    std::array<std::uint32_t, 16> palette_{};  // by ANSI index
    std::array<std::uint32_t, 16> default_palette_{};
};

// What no terminal default is: the colour number of a cell the encoder never coloured.
inline constexpr std::uint32_t kDefaultColourNumber = 0xFF;

}  // namespace display::testing
