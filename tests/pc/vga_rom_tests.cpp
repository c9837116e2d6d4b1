// The installed VGA BIOS image: its character tables and its colour tables, and the failures of
// loading an image.

#include "pc/vga_rom.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "pc/vga_palettes.h"
#include "test_machine.h"

namespace {

struct GlyphCase {
    std::uint8_t code;
    std::array<std::uint8_t, 8> rows_8x8;
    std::array<std::uint8_t, 16> rows_8x16;
};

// The IBM shapes: smiley, 'A', light, medium and dark shade, full block, lower half block.
const GlyphCase kGlyphs[] = {
    {0x00, {}, {}},
    {0x01,
     {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E},
     {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00,
      0x00}},
    {0x41,
     {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00},
     {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00,
      0x00}},
    {0xB0,
     {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88},
     {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11,
      0x44}},
    {0xB1,
     {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
     {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55,
      0xAA}},
    {0xB2,
     {0xDB, 0x77, 0xDB, 0xEE, 0xDB, 0x77, 0xDB, 0xEE},
     {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD,
      0x77}},
    {0xDB,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF}},
    {0xDC,
     {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF}},
};

TEST(VgaRom, CharacterTablesHoldTheIbmShapes) {
    const pc::VgaRom rom = pc_test::system_rom();
    for (const GlyphCase& glyph : kGlyphs) {
        EXPECT_TRUE(std::ranges::equal(rom.glyph_8x8(glyph.code), glyph.rows_8x8))
            << int{glyph.code};
        EXPECT_TRUE(std::ranges::equal(rom.glyph_8x16(glyph.code), glyph.rows_8x16))
            << int{glyph.code};
    }
}

TEST(VgaRom, TablesLieWithinTheImage) {
    const pc::VgaRom rom = pc_test::system_rom();
    EXPECT_LE(rom.font_8x8_offset() + 256u * 8, rom.bytes().size());
    EXPECT_LE(rom.font_8x16_offset() + 256u * 16, rom.bytes().size());
}

bool image_contains(std::span<const std::uint8_t> image, std::span<const pc::DacColour> palette) {
    std::vector<std::uint8_t> bytes;
    for (const pc::DacColour& colour : palette) {
        bytes.insert(bytes.end(), {colour.red, colour.green, colour.blue});
    }
    return !std::ranges::search(image, bytes).empty();
}

TEST(VgaPalettes, AreTheTablesOfTheVgaBios) {
    const pc::VgaRom rom = pc_test::system_rom();
    EXPECT_TRUE(image_contains(rom.bytes(), pc::vga_default_palette()));
    EXPECT_TRUE(image_contains(rom.bytes(), pc::ega_palette()));
}

class VgaRomLoading : public ::testing::Test {
  protected:
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("pc_rom_tests_" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (directory / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path;
    }
};

struct BadImage {
    std::string path;
    std::string reason;
};

TEST_F(VgaRomLoading, BadImagesGiveAOneLineReasonNamingTheFile) {
    const std::vector<std::uint8_t> real =
        pc_test::read_file_bytes(std::string(pc::kDefaultVgaRomPath));
    std::vector<std::uint8_t> too_large = real;
    too_large.resize(0x10001);
    std::vector<std::uint8_t> without_8x16 = real;
    without_8x16[pc_test::system_rom().font_8x16_offset() + 18] ^= 0xFF;
    const BadImage cases[] = {
        {(directory / "missing.bin").string(), "No such file or directory"},
        {directory.string(), "Is a directory"},
        {"/dev/null", "not a regular file"},
        {write_file("empty.bin", {}), "no 8x8 and 8x16 character sets"},
        {write_file("large.bin", too_large), "larger than the 64 KiB"},
        {write_file("no-8x16.bin", without_8x16), "no 8x8 and 8x16 character sets"},
    };
    for (const BadImage& bad : cases) {
        const bbs::MessageResult<pc::VgaRom> load = pc::load_vga_rom(bad.path);
        EXPECT_FALSE(load.ok()) << bad.path;
        EXPECT_EQ(
            load.error().text.rfind("cannot use the VGA BIOS ROM image \"" + bad.path + "\": ", 0),
            0u)
            << load.error().text;
        EXPECT_NE(load.error().text.find(bad.reason), std::string::npos) << load.error().text;
        EXPECT_EQ(load.error().text.find('\n'), std::string::npos) << load.error().text;
    }
}

// Loads path as an unprivileged user (the tests may run as root, who may read anything) and gives
// the error line, or "loaded".
std::string load_error_as_nobody(const std::string& path) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
        const bbs::MessageResult<pc::VgaRom> load = pc::load_vga_rom(path);
        const std::string answer = load.ok() ? "loaded" : load.error().text;
        const ssize_t written = write(pipe_ends[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(pipe_ends[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, got);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return answer;
}

TEST_F(VgaRomLoading, AnImageThatMayNotBeReadIsDenied) {
    const std::string path =
        write_file("locked.bin", pc_test::read_file_bytes(std::string(pc::kDefaultVgaRomPath)));
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all |
                                                std::filesystem::perms::others_exec |
                                                std::filesystem::perms::group_exec);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_EQ(load_error_as_nobody(path),
              "cannot use the VGA BIOS ROM image \"" + path + "\": Permission denied");
}

TEST_F(VgaRomLoading, ACopyOfTheImageLoads) {
    const std::string path =
        write_file("copy.bin", pc_test::read_file_bytes(std::string(pc::kDefaultVgaRomPath)));
    const bbs::MessageResult<pc::VgaRom> load = pc::load_vga_rom(path);
    ASSERT_TRUE(load.ok()) << load.error().text;
    EXPECT_EQ(load->font_8x8_offset(), pc_test::system_rom().font_8x8_offset());
}

TEST(VgaRomPath, EnvironmentNamesAnotherImage) {
    setenv("ADVERT_VGA_ROM", "/tmp/other.bin", 1);
    EXPECT_EQ(pc::vga_rom_path_from_environment(), "/tmp/other.bin");
    setenv("ADVERT_VGA_ROM", "", 1);
    EXPECT_EQ(pc::vga_rom_path_from_environment(), pc::kDefaultVgaRomPath);
    unsetenv("ADVERT_VGA_ROM");
    EXPECT_EQ(pc::vga_rom_path_from_environment(), pc::kDefaultVgaRomPath);
}

}  // namespace
