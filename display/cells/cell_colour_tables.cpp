#include "display/cells/cell_colour_tables.h"

#include <span>

#include "display/cells/nearest_colour.h"
#include "display/pictures/dac_colour_8bit.h"

namespace display::cells {
namespace {

std::uint32_t rgb24(pc::DacColour colour) {
    const pictures::Rgb rgb = pictures::dac_to_rgb(colour);
    return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

bool follows_dac(CellScreenOptions options) {
    return options.colours == CellColours::Standard16 && options.palette_follows_dac;
}

// Each colour as itself, or the nearest of the standard colours that a terminal can show.
void fill_from_rgb(std::span<const std::uint32_t> colours, CellScreenOptions options,
                   CellColourTables& tables) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (options.colours == CellColours::Rgb24) {
            tables.foreground[i] = colours[i];
            tables.background[i] = colours[i];
        } else {
            tables.foreground[i] = nearest_standard_colour(colours[i], ColourChoice::Any16);
            tables.background[i] = nearest_standard_colour(colours[i], ColourChoice::Background8);
        }
    }
    tables.palette = kStandardColours;
}

// The terminal's 16 colours become DAC entries 0 to 15, which pixel values 0 to 15 show exactly;
// other values take the nearest of them (of the first 8 as backgrounds).
void fill_following_dac(std::span<const std::uint32_t, pc::kDacEntries> colours,
                        CellColourTables& tables) {
    for (int n = 0; n < 16; ++n)
        tables.palette[n] = colours[n];
    const std::span<const std::uint32_t> all16(tables.palette);
    const auto first8 = all16.first(8);
    for (int i = 0; i < pc::kDacEntries; ++i) {
        tables.foreground[i] =
            i < 16 ? static_cast<std::uint32_t>(i) : nearest_palette_colour(colours[i], all16);
        tables.background[i] =
            i < 8 ? static_cast<std::uint32_t>(i) : nearest_palette_colour(colours[i], first8);
    }
}

// Where a dim colour would come out as the black around it, the nearest other terminal colour.
void fill_character_colours(std::span<const std::uint32_t, pc::kDacEntries> colours,
                            CellColourTables& tables) {
    const std::uint32_t black = tables.background[0];
    const std::span<const std::uint32_t> palette(tables.palette);
    for (int i = 0; i < pc::kDacEntries; ++i) {
        const bool lost = tables.foreground[i] == black && colours[i] != colours[0];
        tables.character[i] =
            lost ? nearest_palette_colour(colours[i], palette, static_cast<int>(black))
                 : tables.foreground[i];
    }
}

}  // namespace

void fill_text_colour_tables(const pc::VisibleState& state, CellScreenOptions options,
                             CellColourTables& tables) {
    std::array<std::uint32_t, 16> colours{};
    for (int n = 0; n < 16; ++n)
        colours[n] = rgb24(state.dac[state.text_colour_to_dac[n]]);
    if (!follows_dac(options)) {
        fill_from_rgb(colours, options, tables);
        return;
    }
    // The terminal's colour n is redefined as what the PC's colour n shows.
    for (std::uint32_t n = 0; n < 16; ++n) {
        tables.foreground[n] = n;
        tables.background[n] = n & 0x07;
    }
    tables.palette = colours;
}

void fill_graphics_colour_tables(const pc::VisibleState& state, CellScreenOptions options,
                                 CellColourTables& tables) {
    std::array<std::uint32_t, pc::kDacEntries> colours{};
    for (int i = 0; i < pc::kDacEntries; ++i)
        colours[i] = rgb24(state.dac[i]);
    if (follows_dac(options)) {
        fill_following_dac(colours, tables);
    } else {
        fill_from_rgb(colours, options, tables);
    }
    if (options.colours == CellColours::Rgb24) {
        tables.character = tables.foreground;
    } else {
        fill_character_colours(colours, tables);
    }
}

}  // namespace display::cells
