#include "display/terminal/pixels/base64.h"

namespace display::terminal::pixels {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void append_base64(std::span<const std::uint8_t> bytes, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + base64_length(bytes.size()));
    char* text = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, text += 4) {
        const std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text[0] = kAlphabet[group >> 18];
        text[1] = kAlphabet[(group >> 12) & 63];
        text[2] = kAlphabet[(group >> 6) & 63];
        text[3] = kAlphabet[group & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0) return;
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (left == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
    text[0] = kAlphabet[group >> 18];
    text[1] = kAlphabet[(group >> 12) & 63];
    text[2] = left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text[3] = '=';
}

}  // namespace display::terminal::pixels
