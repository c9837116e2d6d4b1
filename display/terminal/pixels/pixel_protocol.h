#pragma once
// One way a terminal may take a picture of pixels, with all the display needs to know of it: its
// name in ADVERT_PIXELS, the question that finds it, the test of the terminal's answers, the rows
// its picture may cover, its encoder and the bytes that take its picture away. The protocols are
// listed in pixel_protocols.h; each lives in a file of its own beside its encoder.

#include <memory>
#include <string>
#include <string_view>

#include "display/pictures/rgb_image.h"
#include "display/terminal/input/terminal_replies.h"

namespace display::terminal::pixels {

// Draws one protocol's pictures over the cells it was made for.
class PictureEncoder {
  public:
    virtual ~PictureEncoder() = default;
    // Appends the bytes that draw `picture` (320 x 200) from the cursor over those cells.
    virtual void encode(const pictures::RgbImage& picture, std::string& out) = 0;
};

struct PixelProtocol {
    // Its value of ADVERT_PIXELS.
    std::string_view setting_name;
    // What the terminal is asked to find it out, in each round of questions; empty where the
    // device attributes, which every terminal is asked, tell.
    std::string_view question;
    // Whether the terminal's answers say it draws this protocol.
    bool (*answered)(const input::TerminalReplies& replies);
    // Pictures are drawn at the cells' size in pixels, so that size must be known; otherwise the
    // terminal scales the picture to the cells itself.
    bool needs_cell_size;
    // The rows of a picture of the whole screen (screen_rows) on a terminal of terminal_rows.
    int (*picture_rows)(int screen_rows, int terminal_rows);
    // The encoder of pictures over columns x rows cells of cell_width_px x cell_height_px pixels;
    // none where the protocol cannot draw them.
    std::unique_ptr<PictureEncoder> (*make_encoder)(int columns, int rows, int cell_width_px,
                                                    int cell_height_px);
    // The bytes that take its picture off the screen; safe to send when there is none.
    std::string_view removal;
};

}  // namespace display::terminal::pixels
