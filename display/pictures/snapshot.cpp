#include "display/pictures/snapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/protected_path.h"
#include "common/quoted_value.h"

namespace display::pictures {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::size_t memory_bytes(pc::VideoMode mode) {
    return mode == pc::VideoMode::Text80x25 ? pc::kTextMemoryBytes : pc::kGraphicsMemoryBytes;
}

std::optional<pc::VideoMode> mode_of_byte(std::uint8_t byte) {
    switch (byte) {
        case static_cast<std::uint8_t>(pc::VideoMode::Text80x25):
            return pc::VideoMode::Text80x25;
        case static_cast<std::uint8_t>(pc::VideoMode::Graphics320x200):
            return pc::VideoMode::Graphics320x200;
        default:
            return std::nullopt;
    }
}

bbs::Unexpected<bbs::ErrorMessage> failure(const std::filesystem::path& path, const char* what) {
    return bbs::error_message("cannot write " + bbs::quoted_value(path.string()) + ": " + what);
}

}  // namespace

std::string Snapshot::row_text(int row) const {
    std::string text(pc::kTextColumns, ' ');
    for (int column = 1; column <= pc::kTextColumns; ++column) {
        text[column - 1] = static_cast<char>(character(column, row));
    }
    return text;
}

std::vector<std::uint8_t> encode_snapshot(const pc::VisibleState& state) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kSnapshotHeaderBytes + memory_bytes(state.mode));
    bytes.push_back(static_cast<std::uint8_t>(state.mode));
    bytes.push_back(state.cursor_column);
    bytes.push_back(state.cursor_row);
    for (const pc::DacColour& entry : state.dac) {
        bytes.insert(bytes.end(), {entry.red, entry.green, entry.blue});
    }
    if (state.mode == pc::VideoMode::Text80x25) {
        bytes.insert(bytes.end(), state.text.begin(), state.text.end());
    } else {
        bytes.insert(bytes.end(), state.graphics.begin(), state.graphics.end());
    }
    return bytes;
}

std::optional<Snapshot> decode_snapshot(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    const auto mode = mode_of_byte(bytes[0]);
    if (!mode || bytes.size() != kSnapshotHeaderBytes + memory_bytes(*mode)) return std::nullopt;

    Snapshot snapshot;
    snapshot.mode = *mode;
    snapshot.cursor_column = bytes[1];
    snapshot.cursor_row = bytes[2];
    for (int i = 0; i < pc::kDacEntries; ++i) {
        const auto entry = bytes.subspan(3 + 3 * i, 3);
        if (entry[0] > 63 || entry[1] > 63 || entry[2] > 63) return std::nullopt;
        snapshot.dac[i] = pc::DacColour{entry[0], entry[1], entry[2]};
    }
    const auto memory = bytes.subspan(kSnapshotHeaderBytes);
    snapshot.memory.assign(memory.begin(), memory.end());
    return snapshot;
}

bbs::MessageResult<> write_snapshot(const std::filesystem::path& path,
                                    const pc::VisibleState& state) {
    const std::vector<std::uint8_t> bytes = encode_snapshot(state);
    FileHandle file(bbs::open_protected_stream(path.native(), "wb"));
    if (!file) return failure(path, std::strerror(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return failure(path, std::strerror(errno));
    }
    if (std::fclose(file.release()) != 0) return failure(path, std::strerror(errno));
    return {};
}

std::optional<Snapshot> read_snapshot(const std::filesystem::path& path) {
    FileHandle file(bbs::open_protected_stream(path.native(), "rb"));
    if (!file) return std::nullopt;
    // One byte more than the largest snapshot, so that a longer file shows as too long.
    std::vector<std::uint8_t> bytes(kSnapshotHeaderBytes + pc::kGraphicsMemoryBytes + 1);
    const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) return std::nullopt;
    bytes.resize(size);
    return decode_snapshot(bytes);
}

}  // namespace display::pictures
