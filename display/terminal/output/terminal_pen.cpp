#include "display/terminal/output/terminal_pen.h"

#include <string_view>

namespace display::terminal::output {
namespace {

bool is_blank(const cells::Cell& cell) {
    return cell.character == ' ' && cell.foreground == cell.background;
}

// Collects the parameters of one SGR, separated by ';'.
class SgrParameters {
  public:
    explicit SgrParameters(ShortBytes& sgr) : sgr_(sgr) {}
    ~SgrParameters() {
        if (any_) sgr_.put('m');
    }
    SgrParameters(const SgrParameters&) = delete;
    SgrParameters& operator=(const SgrParameters&) = delete;

    void add(std::string_view parameter) {
        start();
        sgr_.put(parameter);
    }
    void add(std::string_view prefix, int n) {
        start();
        sgr_.put(prefix);
        sgr_.put_number(n);
    }
    void add_rgb(std::string_view prefix, std::uint32_t rgb) {
        add(prefix, static_cast<int>(rgb >> 16 & 0xFF));
        sgr_.put(';');
        sgr_.put_number(static_cast<int>(rgb >> 8 & 0xFF));
        sgr_.put(';');
        sgr_.put_number(static_cast<int>(rgb & 0xFF));
    }

  private:
    void start() {
        if (!any_) {
            sgr_.put(kCsi);
        } else {
            sgr_.put(';');
        }
        any_ = true;
    }
    ShortBytes& sgr_;
    bool any_ = false;
};

int ansi_index(std::uint32_t pc_colour) {
    return kAnsiIndexOfPcColour[pc_colour & 7];
}

void takes_foreground(TerminalPen& pen, std::uint32_t colour) {
    pen.foreground_known = true;
    pen.foreground = colour;
}

void takes_background(TerminalPen& pen, std::uint32_t colour) {
    pen.background_known = true;
    pen.background = colour;
}

// ANSI-BBS colour: bright foregrounds are bold, backgrounds the eight dark colours.
void change_bold_bright(const cells::Cell& cell, bool set_foreground, bool set_background,
                        TerminalPen& pen, ShortBytes& sgr) {
    SgrParameters parameters(sgr);
    const bool bright = cell.foreground >= 8;
    if (set_foreground && !bright && pen.bold) {
        // Old BBS terminals know no "bold off" of its own: start from a reset pen.
        parameters.add("0");
        pen = TerminalPen{};
        set_background = true;
    }
    if (set_foreground) {
        if (bright && !pen.bold) parameters.add("1");
        if (!pen.foreground_known || (pen.foreground & 7) != (cell.foreground & 7)) {
            parameters.add("3", ansi_index(cell.foreground));
        }
        pen.bold = bright;
        takes_foreground(pen, cell.foreground);
    }
    if (set_background) {
        parameters.add("4", ansi_index(cell.background));
        takes_background(pen, cell.background);
    }
}

// The bright colours as colours of their own, SGR 90-97 and 100-107, with no bold.
void change_sixteen(const cells::Cell& cell, bool set_foreground, bool set_background,
                    TerminalPen& pen, ShortBytes& sgr) {
    SgrParameters parameters(sgr);
    if (set_foreground) {
        parameters.add(cell.foreground >= 8 ? "9" : "3", ansi_index(cell.foreground));
        takes_foreground(pen, cell.foreground);
    }
    if (set_background) {
        parameters.add(cell.background >= 8 ? "10" : "4", ansi_index(cell.background));
        takes_background(pen, cell.background);
    }
}

void change_rgb24(const cells::Cell& cell, bool set_foreground, bool set_background,
                  TerminalPen& pen, ShortBytes& sgr) {
    SgrParameters parameters(sgr);
    if (set_foreground) {
        parameters.add_rgb("38;2;", cell.foreground);
        takes_foreground(pen, cell.foreground);
    }
    if (set_background) {
        parameters.add_rgb("48;2;", cell.background);
        takes_background(pen, cell.background);
    }
}

}  // namespace

bool pen_draws(const TerminalPen& pen, const cells::Cell& cell) {
    const bool background_right = pen.background_known && pen.background == cell.background;
    if (is_blank(cell)) return background_right;
    return background_right && pen.foreground_known && pen.foreground == cell.foreground;
}

void change_pen_for(const cells::Cell& cell, const TerminalFeatures& features, TerminalPen& pen,
                    ShortBytes& sgr) {
    const bool set_foreground =
        !is_blank(cell) && (!pen.foreground_known || pen.foreground != cell.foreground);
    const bool set_background = !pen.background_known || pen.background != cell.background;
    if (!set_foreground && !set_background) return;
    if (features.colours == cells::CellColours::Rgb24) {
        change_rgb24(cell, set_foreground, set_background, pen, sgr);
    } else if (features.bright_as_bold) {
        change_bold_bright(cell, set_foreground, set_background, pen, sgr);
    } else {
        change_sixteen(cell, set_foreground, set_background, pen, sgr);
    }
}

void change_background(std::uint32_t background, const TerminalFeatures& features, TerminalPen& pen,
                       ShortBytes& sgr) {
    change_pen_for(cells::Cell{' ', background, background}, features, pen, sgr);
}

}  // namespace display::terminal::output
