#include "zlib_inflate.h"

#include <zlib.h>

namespace display::testing {

std::optional<std::vector<std::uint8_t>> inflate_zlib(std::span<const std::uint8_t> data,
                                                      std::size_t size) {
    std::vector<std::uint8_t> bytes(size + 1);  // one more: a longer stream shows
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == size && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

}  // namespace display::testing
