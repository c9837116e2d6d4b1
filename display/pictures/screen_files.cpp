#include "pc/display/screen_files.h"

#include "pc/display/png_file.h"
#include "pc/display/screen_renderer.h"
#include "pc/display/snapshot.h"

namespace pc::display {

Status ScreenFileWriter::write(const std::string& name, const VisibleState& state) {
    render_screen(state, font_, image_);
    if (Status status = write_png(dir_ / (name + ".png"), image_); !status.ok()) return status;
    return write_snapshot(dir_ / (name + ".vga"), state);
}

}  // namespace pc::display
