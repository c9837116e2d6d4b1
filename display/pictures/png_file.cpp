#include "display/pictures/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <string>
#include "common/protected_path.h"
#include "common/quoted_value.h"

namespace display::pictures {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// libpng's simplified interface keeps its state behind png_image::opaque; this frees it on every
// path out, also when a read or write stops half-way.
class PngImage {
  public:
    PngImage() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image* get() { return &image_; }
    png_image* operator->() { return &image_; }

  private:
    png_image image_;
};

bbs::Unexpected<bbs::ErrorMessage> failure(const std::filesystem::path& path,
                                           const std::string& what) {
    return bbs::error_message("cannot write " + bbs::quoted_value(path.string()) + ": " + what);
}

}  // namespace

bbs::MessageResult<> write_png(const std::filesystem::path& path, const RgbImage& image) {
    FileHandle file(bbs::open_protected_stream(path.native(), "wb"));
    if (!file) return failure(path, std::strerror(errno));

    PngImage png;
    png->width = static_cast<png_uint_32>(image.width());
    png->height = static_cast<png_uint_32>(image.height());
    png->format = PNG_FORMAT_RGB;
    const png_int_32 row_stride = image.width() * 3;
    if (!png_image_write_to_stdio(png.get(), file.get(), 0, image.bytes(), row_stride, nullptr)) {
        return failure(path, png->message);
    }
    // Closing flushes the buffer: a full disk shows here, not earlier.
    if (std::fclose(file.release()) != 0) return failure(path, std::strerror(errno));
    return {};
}

std::optional<RgbImage> read_png(const std::filesystem::path& path) {
    PngImage png;
    if (!png_image_begin_read_from_file(png.get(), path.c_str())) return std::nullopt;
    png->format = PNG_FORMAT_RGB;
    RgbImage image;
    image.reset(static_cast<int>(png->width), static_cast<int>(png->height));
    const png_int_32 row_stride = image.width() * 3;
    if (!png_image_finish_read(png.get(), nullptr, image.bytes(), row_stride, nullptr)) {
        return std::nullopt;
    }
    return image;
}

}  // namespace display::pictures
