#include "display/terminal/pixels/kitty_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "display/terminal/pixels/base64.h"

namespace display::terminal::pixels {
namespace {

// The one picture of ours that a kitty terminal holds: each frame replaces it, so the terminal
// never keeps more than one, and remove() can name it.
constexpr std::string_view kImageId = "4013";
constexpr std::string_view kRemoval = "\x1b_Ga=d,d=I,i=4013,q=2\x1b\\";
// The protocol takes at most this much base64 in one command; every chunk but the last is a
// whole number of base64 groups.
constexpr std::size_t kChunkBytes = 4096;
// Run-length matching only: the screen is mostly black, and its glyphs' pixels come in runs of a
// colour. Searching for longer matches in earlier rows makes frames a third smaller but costs
// three times as long.
constexpr int kStrategy = Z_RLE;

void append_number(int n, std::string& out) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

}  // namespace

// A deflate stream set up once and reset for each frame, so a frame allocates nothing.
struct KittyEncoder::Compressor {
    z_stream stream{};
    bool ready = false;
    Compressor() {
        ready = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8, kStrategy) ==
                Z_OK;
    }
    ~Compressor() {
        if (ready) deflateEnd(&stream);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // Compresses `bytes` into `out` (zlib format); false if zlib fails.
    bool compress(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
        if (!ready || deflateReset(&stream) != Z_OK) return false;
        out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
        stream.next_in = const_cast<Bytef*>(bytes.data());
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return false;
        out.resize(stream.total_out);
        return true;
    }
};

KittyEncoder::KittyEncoder(int columns, int rows)
    : compressor_(std::make_unique<Compressor>()), columns_(columns), rows_(rows) {}

KittyEncoder::~KittyEncoder() = default;

void KittyEncoder::encode(const pictures::RgbImage& picture, std::string& out) {
    const std::size_t size = static_cast<std::size_t>(picture.width()) * picture.height() * 3;
    if (size == 0 || !compressor_->compress({picture.bytes(), size}, compressed_)) return;
    text_.clear();
    append_base64(compressed_, text_);
    // Quiet (q=2: no replies turn up as input, on any chunk), the cursor left where it is (C=1: a
    // picture that reaches the bottom row must not scroll the screen), always the same image and
    // placement, scaled by the terminal to the cells.
    out.append("\x1b_Ga=T,i=").append(kImageId).append(",p=1,q=2,C=1,f=24,o=z,s=");
    append_number(picture.width(), out);
    out.append(",v=");
    append_number(picture.height(), out);
    out.append(",c=");
    append_number(columns_, out);
    out.append(",r=");
    append_number(rows_, out);
    for (std::size_t at = 0; at < text_.size(); at += kChunkBytes) {
        const std::size_t length = std::min(kChunkBytes, text_.size() - at);
        if (at > 0) out.append("\x1b_Gq=2");
        out.append(at + length < text_.size() ? ",m=1;" : ",m=0;");
        out.append(text_, at, length);
        out.append("\x1b\\");
    }
}

std::string_view KittyEncoder::removal() {
    return kRemoval;
}

}  // namespace display::terminal::pixels
