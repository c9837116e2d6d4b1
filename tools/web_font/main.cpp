// Makes the board's web font from the VGA BIOS ROM image the advert runs with (ADVERT_VGA_ROM, or
// Debian's SeaBIOS image): its 8 x 16 character set as a WOFF font of square pixels.
//
// Usage: vga_web_font OUTPUT.woff

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "display/pictures/rom_font.h"
#include "pc/vga_rom.h"
#include "tools/web_font/vga_font.h"
#include "tools/web_font/woff_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vga_web_font OUTPUT.woff\n";
        return 2;
    }
    const auto rom = pc::load_vga_rom(pc::vga_rom_path_from_environment());
    if (!rom) {
        std::cerr << "vga_web_font: " << rom.error().text << '\n';
        return 1;
    }
    const auto font_8x16 = display::pictures::font_8x16_of(*rom);
    const auto woff = web_font::woff_file(web_font::font_tables(web_font::vga_font(font_8x16)));
    // Written beside its place and renamed over it once whole, so that a build that stops midway
    // leaves no part of a font for the page.
    const std::string path = argv[1];
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(woff.data()),
              static_cast<std::streamsize>(woff.size()));
    if (!out.flush() || (out.close(), std::rename(part.c_str(), path.c_str()) != 0)) {
        std::cerr << "vga_web_font: cannot write " << path << '\n';
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}
