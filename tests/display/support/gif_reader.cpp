#include "gif_reader.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

namespace display::testing {
namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

bool loops(const SavedImage& image) {
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

const GifFrame& GifMovie::at(std::uint64_t time) const {
    for (const GifFrame& frame : frames) {
        if (time < frame.start + frame.delay) return frame;
    }
    return frames.back();
}

std::optional<GifMovie> read_gif(const std::filesystem::path& path) {
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif || DGifSlurp(gif.get()) == GIF_ERROR || gif->ImageCount == 0) return std::nullopt;
    GifMovie movie;
    movie.width = gif->SWidth;
    movie.height = gif->SHeight;
    movie.loops = loops(gif->SavedImages[0]);
    pictures::RgbImage screen;
    screen.reset(movie.width, movie.height);
    std::uint64_t start = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_ERROR) return std::nullopt;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (map == nullptr || control.DisposalMode != DISPOSE_DO_NOT) return std::nullopt;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index == control.TransparentColor) continue;
                if (index >= map->ColorCount) return std::nullopt;
                const GifColorType colour = map->Colors[index];
                screen.at(desc.Left + x, desc.Top + y) = {colour.Red, colour.Green, colour.Blue};
            }
        }
        GifFrame frame;
        frame.picture = screen;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = desc.Width;
        frame.height = desc.Height;
        frame.colour_count = map->ColorCount;
        frame.start = start;
        frame.delay = static_cast<std::uint64_t>(control.DelayTime);
        start += frame.delay;
        movie.frames.push_back(std::move(frame));
    }
    return movie;
}

}  // namespace display::testing
