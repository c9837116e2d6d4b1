#include "tools/web_font/woff_file.h"

#include <zlib.h>

#include <string_view>

#include "tools/web_font/font_bytes.h"

namespace web_font {
namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kDirectoryEntryBytes = 20;

std::size_t padded(std::size_t size) {
    return (size + 3) / 4 * 4;
}

// The table as zlib packs it, or as it is where packing gains nothing.
std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK ||
        size >= bytes.size())
        return bytes;
    out.resize(size);
    return out;
}

}  // namespace

std::vector<std::uint8_t> woff_file(std::span<const FontTable> tables) {
    std::vector<std::vector<std::uint8_t>> data;
    std::size_t sfnt_size = 12 + 16 * tables.size();
    std::size_t length = kHeaderBytes + kDirectoryEntryBytes * tables.size();
    for (const FontTable& t : tables) {
        data.push_back(packed(t.bytes));
        sfnt_size += padded(t.bytes.size());
        length += padded(data.back().size());
    }
    FontBytes file;
    file.tag("wOFF").u32(0x00010000).u32(static_cast<std::uint32_t>(length));
    file.u16(static_cast<unsigned>(tables.size())).u16(0);
    file.u32(static_cast<std::uint32_t>(sfnt_size)).u16(1).u16(0);
    file.u32(0).u32(0).u32(0).u32(0).u32(0);  // no metadata, no private data
    std::size_t offset = kHeaderBytes + kDirectoryEntryBytes * tables.size();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        file.tag(std::string_view(tables[i].tag.data(), 4));
        file.u32(static_cast<std::uint32_t>(offset))
            .u32(static_cast<std::uint32_t>(data[i].size()));
        file.u32(static_cast<std::uint32_t>(tables[i].bytes.size()));
        file.u32(directory_checksum(tables[i]));
        offset += padded(data[i].size());
    }
    for (const auto& bytes : data) {
        file.bytes.insert(file.bytes.end(), bytes.begin(), bytes.end());
        file.pad_to_4();
    }
    return std::move(file.bytes);
}

}  // namespace web_font
