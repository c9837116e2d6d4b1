#pragma once
// display/pictures/: the screen as pixels and the files that hold it (renderers, PNG, GIF, .vga).
//
// Writes what the machine shows as a pair of files: NAME.png, the picture a person would see, and
// NAME.vga, the snapshot of mode, cursor, DAC and screen memory.

#include <filesystem>
#include <string>
#include <utility>

#include "common/result.h"
#include "display/pictures/font_8x16.h"
#include "display/pictures/rgb_image.h"
#include "pc/visible_state.h"

namespace display::pictures {

class ScreenFileWriter {
  public:
    ScreenFileWriter(std::filesystem::path dir, Font8x16 font)
        : dir_(std::move(dir)), font_(font) {}

    bbs::MessageResult<> write(const std::string& name, const pc::VisibleState& state);

  private:
    std::filesystem::path dir_;
    Font8x16 font_;
    RgbImage image_;  // kept from picture to picture
};

}  // namespace display::pictures
