#pragma once
// The web's packing of a TrueType font (WOFF 1.0): the same tables, each compressed with zlib
// where that makes it smaller.

#include <cstdint>
#include <span>
#include <vector>

#include "tools/web_font/font_tables.h"

namespace web_font {

std::vector<std::uint8_t> woff_file(std::span<const FontTable> tables);

}  // namespace web_font
