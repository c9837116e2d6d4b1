#include "scroller_screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "advert/wave_scroller.h"
#include "advert/wave_scroller_drawing.h"
#include "advert_machine.h"
#include "display/pictures/graphics_renderer.h"

namespace advert::testing {
namespace {

using display::pictures::Rgb;
using display::pictures::RgbImage;

// Colour 18, the darkest of the scroller's, is 32 in each component; the terminals' black is 0.
bool lit(Rgb c) {
    return std::max({c.red, c.green, c.blue}) > 20;
}

// Terminals and their scaling may shift a colour a little.
bool close_to(Rgb a, Rgb b) {
    return std::abs(a.red - b.red) <= 40 && std::abs(a.green - b.green) <= 40 &&
           std::abs(a.blue - b.blue) <= 40;
}

struct Extent {
    int left, top, right, bottom;  // inclusive
};

// The lit pixels' extent; in the shot only pixels of a lit 2 x 2 block count, so that a window's
// one-pixel border is left out.
std::optional<Extent> lit_extent(const RgbImage& image, bool blocks_only) {
    std::optional<Extent> extent;
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            if (!lit(image.at(x, y))) continue;
            if (blocks_only && !(lit(image.at(x + 1, y)) && lit(image.at(x, y + 1)) &&
                                 lit(image.at(x + 1, y + 1))))
                continue;
            const int right = blocks_only ? x + 1 : x, bottom = blocks_only ? y + 1 : y;
            if (!extent) extent = Extent{x, y, right, bottom};
            extent->left = std::min(extent->left, x);
            extent->top = std::min(extent->top, y);
            extent->right = std::max(extent->right, right);
            extent->bottom = std::max(extent->bottom, bottom);
        }
    }
    return extent;
}

ScrollerMatch score(const RgbImage& shot, const Extent& shown, const RgbImage& frame,
                    const Extent& drawn) {
    const double scale_x = double(shown.right + 1 - shown.left) / (drawn.right + 1 - drawn.left);
    const double scale_y = double(shown.bottom + 1 - shown.top) / (drawn.bottom + 1 - drawn.top);
    const double left = shown.left - drawn.left * scale_x, top = shown.top - drawn.top * scale_y;
    int lit_pixels = 0, lit_shown = 0, pixels = 0, shown_right = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int sx = static_cast<int>(left + (x + 0.5) * scale_x);
            const int sy = static_cast<int>(top + (y + 0.5) * scale_y);
            const Rgb want = frame.at(x, y);
            const bool right = sx >= 0 && sy >= 0 && sx < shot.width() && sy < shot.height() &&
                               close_to(shot.at(sx, sy), want);
            ++pixels;
            shown_right += right;
            if (lit(want)) {
                ++lit_pixels;
                lit_shown += right;
            }
        }
    }
    ScrollerMatch match;
    match.lit_share = lit_pixels == 0 ? 0 : double(lit_shown) / lit_pixels;
    match.picture_share = double(shown_right) / pixels;
    return match;
}

}  // namespace

std::string ScrollerMatch::account() const {
    std::ostringstream text;
    text << "best frame " << frame << ": " << lit_share * 100 << " % of its lit pixels and "
         << picture_share * 100 << " % of all shown in their colours";
    return text.str();
}

std::vector<RgbImage> scroller_frames(int count) {
    AdvertMachine machine;
    WaveScroller scroller;
    load_rom_font(machine.pc, scroller);
    build_wave_table(scroller);
    machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);
    std::vector<RgbImage> frames(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        draw_scroller_frame(machine.pc, scroller, static_cast<std::uint8_t>(k));
        display::pictures::render_graphics(machine.pc.visible_state(), frames[k]);
    }
    return frames;
}

ScrollerMatch match_scroller(const RgbImage& shot, std::span<const RgbImage> frames) {
    ScrollerMatch best;
    const auto shown = lit_extent(shot, true);
    if (!shown) return best;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const auto drawn = lit_extent(frames[k], false);
        if (!drawn) continue;
        ScrollerMatch match = score(shot, *shown, frames[k], *drawn);
        match.frame = static_cast<int>(k);
        if (best.frame < 0 || match.lit_share > best.lit_share) best = match;
    }
    return best;
}

}  // namespace advert::testing
