#include "display/pictures/screen_files.h"

#include "display/pictures/png_file.h"
#include "display/pictures/screen_renderer.h"
#include "display/pictures/snapshot.h"

namespace display::pictures {

bbs::MessageResult<> ScreenFileWriter::write(const std::string& name,
                                             const pc::VisibleState& state) {
    render_screen(state, font_, image_);
    if (bbs::MessageResult<> status = write_png(dir_ / (name + ".png"), image_); !status.ok())
        return status;
    return write_snapshot(dir_ / (name + ".vga"), state);
}

}  // namespace display::pictures
