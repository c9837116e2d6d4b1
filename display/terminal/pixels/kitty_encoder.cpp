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
// The command that deletes the picture and frees its data.
constexpr std::string_view kRemoval = "\x1b_Ga=d,d=I,i=4013,q=2\x1b\\";
// Whether the protocol is there: a query of a 1 x 1 image that is never shown.
constexpr std::string_view kAskKittyGraphics = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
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

bool answered_query(const input::TerminalReplies& replies) {
    return replies.kitty_graphics;
}

int whole_screen(int screen_rows, int /*terminal_rows*/) {
    return screen_rows;
}

std::unique_ptr<PictureEncoder> make_encoder(int columns, int rows, int /*cell_width_px*/,
                                             int /*cell_height_px*/) {
    return std::make_unique<KittyEncoder>(columns, rows);
}

}  // namespace

const PixelProtocol kKittyGraphics{.setting_name = "kitty",
                                   .question = kAskKittyGraphics,
                                   .answered = answered_query,
                                   .needs_cell_size = false,
                                   .picture_rows = whole_screen,
                                   .make_encoder = make_encoder,
                                   .removal = kRemoval};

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

}  // namespace display::terminal::pixels
