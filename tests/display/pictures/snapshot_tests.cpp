#include "display/pictures/snapshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "support/temp_dir.h"
#include "test_screens.h"

namespace display::pictures {
namespace {

pc::VisibleState text_state() {
    pc::VisibleState state = testing::blank_text_screen();
    state.cursor_column = 10;
    state.cursor_row = 12;
    for (int i = 0; i < pc::kTextMemoryBytes; ++i)
        state.text[i] = static_cast<std::uint8_t>(i * 31);
    return state;
}

pc::VisibleState graphics_state() {
    pc::VisibleState state = testing::blank_text_screen();
    state.mode = pc::VideoMode::Graphics320x200;
    state.cursor_column = 1;
    state.cursor_row = 1;
    for (int i = 0; i < pc::kGraphicsMemoryBytes; ++i) {
        state.graphics[i] = static_cast<std::uint8_t>(i % 251);
    }
    state.text.fill(0xAA);  // not part of a mode 0x13 snapshot
    return state;
}

// The layout written out by hand: mode, cursor, 256 x (red, green, blue), memory.
std::vector<std::uint8_t> expected_bytes(const pc::VisibleState& state) {
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(state.mode), state.cursor_column,
                                       state.cursor_row};
    for (int n = 0; n < 256; ++n) {
        bytes.push_back(state.dac[n].red);
        bytes.push_back(state.dac[n].green);
        bytes.push_back(state.dac[n].blue);
    }
    if (state.mode == pc::VideoMode::Text80x25) {
        bytes.insert(bytes.end(), state.text.begin(), state.text.end());
    } else {
        bytes.insert(bytes.end(), state.graphics.begin(), state.graphics.end());
    }
    return bytes;
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct ModeCase {
    const char* mode;
    pc::VisibleState (*make)();
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.mode; }
};

class SnapshotFile : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SnapshotFile, HoldsModeCursorDacAndTheModesMemory) {
    pc::VisibleState state = GetParam().make();
    state.dac[5] = pc::DacColour{63, 0, 17};
    test_support::TempDir dir;
    const auto path = dir.path() / "100.vga";
    ASSERT_TRUE(write_snapshot(path, state).ok());
    const std::vector<std::uint8_t> expected = expected_bytes(state);
    EXPECT_EQ(expected.size(), state.mode == pc::VideoMode::Text80x25 ? 4771u : 64771u);
    EXPECT_EQ(file_bytes(path), expected);
}

TEST_P(SnapshotFile, ReadsBackWhatWasWritten) {
    const pc::VisibleState state = GetParam().make();
    test_support::TempDir dir;
    const auto path = dir.path() / "end.vga";
    ASSERT_TRUE(write_snapshot(path, state).ok());
    const auto snapshot = read_snapshot(path);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->mode, state.mode);
    EXPECT_EQ(snapshot->cursor_column, state.cursor_column);
    EXPECT_EQ(snapshot->cursor_row, state.cursor_row);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(snapshot->dac[n].red, state.dac[n].red);
        EXPECT_EQ(snapshot->dac[n].green, state.dac[n].green);
        EXPECT_EQ(snapshot->dac[n].blue, state.dac[n].blue);
    }
    const auto& memory =
        state.mode == pc::VideoMode::Text80x25
            ? std::vector<std::uint8_t>(state.text.begin(), state.text.end())
            : std::vector<std::uint8_t>(state.graphics.begin(), state.graphics.end());
    EXPECT_EQ(snapshot->memory, memory);
}

INSTANTIATE_TEST_SUITE_P(Modes, SnapshotFile,
                         ::testing::Values(ModeCase{"text", &text_state},
                                           ModeCase{"mode 13h", &graphics_state}));

TEST(SnapshotAccess, FindsCellsRowsAndPixels) {
    pc::VisibleState text = testing::blank_text_screen();
    testing::put_cell(text, 80, 25, 'Z', 0x4F);
    testing::put_cell(text, 1, 2, 'H', 0x07);
    testing::put_cell(text, 2, 2, 'i', 0x07);
    const auto snapshot = decode_snapshot(encode_snapshot(text));
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->character(80, 25), 'Z');
    EXPECT_EQ(snapshot->attribute(80, 25), 0x4F);
    EXPECT_EQ(snapshot->row_text(2).substr(0, 3), std::string("Hi\0", 3));
    EXPECT_EQ(snapshot->row_text(2).size(), 80u);

    pc::VisibleState graphics = graphics_state();
    graphics.graphics[199 * 320 + 318] = 77;
    const auto picture = decode_snapshot(encode_snapshot(graphics));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixel(318, 199), 77);
    EXPECT_EQ(picture->pixel(1, 0), 1);
}

struct DamageCase {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&);
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }
};

class SnapshotDecodeRejects : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SnapshotDecodeRejects, WhatIsNoWholeSnapshot) {
    std::vector<std::uint8_t> bytes = encode_snapshot(text_state());
    GetParam().damage(bytes);
    EXPECT_FALSE(decode_snapshot(bytes).has_value()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotDecodeRejects,
    ::testing::Values(
        DamageCase{"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
        DamageCase{"one byte short", [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
        DamageCase{"one byte long", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
        DamageCase{"unknown mode", [](std::vector<std::uint8_t>& b) { b[0] = 0x12; }},
        DamageCase{"text size under mode 0x13", [](std::vector<std::uint8_t>& b) { b[0] = 0x13; }},
        DamageCase{"DAC value of 7 bits", [](std::vector<std::uint8_t>& b) { b[3 + 767] = 64; }},
        DamageCase{"header only", [](std::vector<std::uint8_t>& b) { b.resize(771); }}));

TEST(SnapshotFileFailure, NamesTheFileItCannotWrite) {
    test_support::TempDir dir;
    const auto path = dir.path() / "missing" / "1.vga";
    const bbs::MessageResult<> status = write_snapshot(path, text_state());
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().text.find(path.string()), std::string::npos) << status.error().text;
    EXPECT_FALSE(read_snapshot(path).has_value());
}

}  // namespace
}  // namespace display::pictures
