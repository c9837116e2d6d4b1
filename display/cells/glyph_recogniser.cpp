/*
 * Builds a hash table from glyph shapes to character codes once, in the constructor, and
 * afterwards only reads it. Storing and looking up walk the same path of slots from slot_of, so a
 * look-up meets whatever was stored.
 */
#include "display/cells/glyph_recogniser.h"

namespace display::cells {

GlyphRecogniser::GlyphRecogniser(Font8x8 font) {
    const auto shape_of = [&](int code) { return glyph_shape(&font[code * 8]); };
    // Printable ASCII goes in first, because add keeps the first code of a shared shape.
    for (int code = 0x20; code < 0x7F; ++code)
        add(shape_of(code), static_cast<std::uint8_t>(code));
    for (int code = 0; code < 256; ++code) {
        if (code < 0x20 || code >= 0x7F) add(shape_of(code), static_cast<std::uint8_t>(code));
    }
}

std::size_t GlyphRecogniser::slot_of(GlyphShape shape) {
    // Fibonacci hashing: the top bits of the product mix all of the shape's rows.
    return static_cast<std::size_t>((shape * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

void GlyphRecogniser::add(GlyphShape shape, std::uint8_t code) {
    if (shape == 0) return;
    for (std::size_t slot = slot_of(shape);; slot = (slot + 1) % kSlots) {
        if (shapes_[slot] == shape) return;  // the first code with this shape keeps it
        if (shapes_[slot] == 0) {
            shapes_[slot] = shape;
            codes_[slot] = code;
            return;
        }
    }
}

std::optional<std::uint8_t> GlyphRecogniser::code_of(GlyphShape shape) const {
    // Shape 0 would match a free slot and return a code that was never stored there.
    if (shape == 0) return std::nullopt;
    for (std::size_t slot = slot_of(shape);; slot = (slot + 1) % kSlots) {
        if (shapes_[slot] == shape) return codes_[slot];
        if (shapes_[slot] == 0) return std::nullopt;
    }
}

}  // namespace display::cells
