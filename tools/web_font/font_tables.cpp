#include "tools/web_font/font_tables.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string_view>

#include "tools/web_font/font_bytes.h"
#include "tools/web_font/pixel_rectangles.h"

namespace web_font {
namespace {

constexpr int kAdvance = kCellColumns * kUnitsPerPixel;
constexpr int kAscender = kRowsAboveBaseline * kUnitsPerPixel;
constexpr int kDescender = (kRowsAboveBaseline - kCellRows) * kUnitsPerPixel;
// The file's dates, fixed so that every build makes the same bytes: 1 January 1990, in seconds
// since 1904 as TrueType counts them.
constexpr std::uint64_t kFontDate = 2'713'996'800;
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr std::size_t kChecksumAdjustmentAt = 8;  // within `head`

// TrueType's point flags.
constexpr unsigned kOnCurve = 0x01;
constexpr unsigned kXShort = 0x02;
constexpr unsigned kYShort = 0x04;
constexpr unsigned kXSameOrPositive = 0x10;
constexpr unsigned kYSameOrPositive = 0x20;

struct Point {
    int x = 0;
    int y = 0;
};

struct Outline {
    std::vector<std::vector<Point>> contours;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int points = 0;
};

// Each rectangle of pixels as a closed path, clockwise as TrueType fills, in font units with the
// baseline at 0.
Outline outline_of(const GlyphRows& rows) {
    Outline outline;
    outline.x_min = outline.y_min = std::numeric_limits<int>::max();
    outline.x_max = outline.y_max = std::numeric_limits<int>::min();
    for (const PixelRectangle& r : pixel_rectangles(rows)) {
        const int left = r.left * kUnitsPerPixel, right = r.right * kUnitsPerPixel;
        const int top = (kRowsAboveBaseline - r.top) * kUnitsPerPixel;
        const int bottom = (kRowsAboveBaseline - r.bottom) * kUnitsPerPixel;
        outline.contours.push_back({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
        outline.x_min = std::min(outline.x_min, left);
        outline.x_max = std::max(outline.x_max, right);
        outline.y_min = std::min(outline.y_min, bottom);
        outline.y_max = std::max(outline.y_max, top);
        outline.points += 4;
    }
    if (outline.contours.empty()) outline.x_min = outline.y_min = outline.x_max = outline.y_max = 0;
    return outline;
}

// A coordinate's move from the point before: no bytes when it stays, one byte and a sign in the
// flags under 256 units, else two bytes.
void encode_delta(int delta, unsigned short_flag, unsigned same_or_positive, unsigned& flags,
                  FontBytes& coordinates) {
    if (delta == 0) {
        flags |= same_or_positive;
    } else if (delta > -256 && delta < 256) {
        flags |= short_flag | (delta > 0 ? same_or_positive : 0);
        coordinates.u8(static_cast<unsigned>(delta > 0 ? delta : -delta));
    } else {
        coordinates.i16(delta);
    }
}

// One glyph's entry in `glyf`; none for a glyph without pixels.
void append_glyph(const Outline& outline, FontBytes& glyf) {
    if (outline.contours.empty()) return;
    glyf.i16(static_cast<int>(outline.contours.size()))
        .i16(outline.x_min)
        .i16(outline.y_min)
        .i16(outline.x_max)
        .i16(outline.y_max);
    int end = -1;
    for (const auto& contour : outline.contours) {
        end += static_cast<int>(contour.size());
        glyf.u16(static_cast<unsigned>(end));
    }
    glyf.u16(0);  // no instructions
    FontBytes flags, xs, ys;
    Point before;
    for (const auto& contour : outline.contours) {
        for (const Point& point : contour) {
            unsigned flag = kOnCurve;
            encode_delta(point.x - before.x, kXShort, kXSameOrPositive, flag, xs);
            encode_delta(point.y - before.y, kYShort, kYSameOrPositive, flag, ys);
            flags.u8(flag);
            before = point;
        }
    }
    for (const auto* part : {&flags, &xs, &ys})
        glyf.bytes.insert(glyf.bytes.end(), part->bytes.begin(), part->bytes.end());
    glyf.pad_to_4();
}

struct Glyphs {
    std::vector<Outline> outlines;
    FontBytes glyf;
    FontBytes loca;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // over the glyphs with pixels
    int min_right_bearing = kAdvance;
    int max_points = 0;
    int max_contours = 0;
};

Glyphs glyphs_of(const BitmapFont& font) {
    Glyphs g;
    bool any = false;
    for (const GlyphRows& rows : font.glyphs) {
        g.loca.u32(static_cast<std::uint32_t>(g.glyf.bytes.size()));
        Outline outline = outline_of(rows);
        append_glyph(outline, g.glyf);
        if (!outline.contours.empty()) {
            g.x_min = any ? std::min(g.x_min, outline.x_min) : outline.x_min;
            g.y_min = any ? std::min(g.y_min, outline.y_min) : outline.y_min;
            g.x_max = any ? std::max(g.x_max, outline.x_max) : outline.x_max;
            g.y_max = any ? std::max(g.y_max, outline.y_max) : outline.y_max;
            g.min_right_bearing = std::min(g.min_right_bearing, kAdvance - outline.x_max);
            g.max_points = std::max(g.max_points, outline.points);
            g.max_contours = std::max(g.max_contours, static_cast<int>(outline.contours.size()));
            any = true;
        }
        g.outlines.push_back(std::move(outline));
    }
    g.loca.u32(static_cast<std::uint32_t>(g.glyf.bytes.size()));
    return g;
}

FontBytes head_table(const Glyphs& g) {
    FontBytes head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5);
    // The baseline at y = 0, left side bearings at x = 0, sizes in whole pixels.
    head.u16(0x000B).u16(kUnitsPerEm).u64(kFontDate).u64(kFontDate);
    head.i16(g.x_min).i16(g.y_min).i16(g.x_max).i16(g.y_max);
    head.u16(0).u16(8).i16(2).i16(1).i16(0);  // regular, 8 ppem, left to right, long loca
    return head;
}

FontBytes hhea_table(const Glyphs& g, std::size_t glyph_count) {
    FontBytes hhea;
    hhea.u32(0x00010000).i16(kAscender).i16(kDescender).i16(0).u16(kAdvance);
    hhea.i16(g.x_min).i16(g.min_right_bearing).i16(g.x_max);
    hhea.i16(1).i16(0).i16(0);  // upright caret
    for (int reserved = 0; reserved < 5; ++reserved)
        hhea.i16(0);
    hhea.u16(static_cast<unsigned>(glyph_count));
    return hhea;
}

FontBytes hmtx_table(const Glyphs& g) {
    FontBytes hmtx;
    for (const Outline& outline : g.outlines)
        hmtx.u16(kAdvance).i16(outline.x_min);
    return hmtx;
}

FontBytes maxp_table(const Glyphs& g, std::size_t glyph_count) {
    FontBytes maxp;
    maxp.u32(0x00010000).u16(static_cast<unsigned>(glyph_count));
    maxp.u16(static_cast<unsigned>(g.max_points)).u16(static_cast<unsigned>(g.max_contours));
    maxp.u16(0).u16(0).u16(2);  // no composite glyphs; the usual two zones
    for (int field = 0; field < 8; ++field)
        maxp.u16(0);  // no instructions of any kind
    return maxp;
}

// Only whole code points of the Basic Multilingual Plane: segments of consecutive code points with
// consecutive glyphs, and the closing segment at 0xFFFF.
FontBytes cmap_table(const BitmapFont& font) {
    auto characters = font.characters;
    std::ranges::sort(characters);
    struct Segment {
        unsigned start, end;
        int delta;
    };
    std::vector<Segment> segments;
    for (const auto& [code_point, glyph] : characters) {
        const int delta = static_cast<int>(glyph) - static_cast<int>(code_point);
        if (!segments.empty() && segments.back().end + 1 == code_point &&
            segments.back().delta == delta) {
            segments.back().end = code_point;
        } else {
            segments.push_back({code_point, code_point, delta});
        }
    }
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const auto count = static_cast<unsigned>(segments.size());
    const unsigned search_range = 2 * std::bit_floor(count);
    const auto entry_selector = static_cast<unsigned>(std::countr_zero(search_range / 2));
    FontBytes table;
    table.u16(4).u16(static_cast<unsigned>(16 + 8 * count)).u16(0);
    table.u16(2 * count).u16(search_range).u16(entry_selector).u16(2 * count - search_range);
    for (const Segment& s : segments)
        table.u16(s.end);
    table.u16(0);
    for (const Segment& s : segments)
        table.u16(s.start);
    for (const Segment& s : segments)
        table.u16(static_cast<unsigned>(s.delta) & 0xFFFF);
    for (std::size_t i = 0; i < segments.size(); ++i)
        table.u16(0);
    // Unicode's own platform and Windows' Unicode encoding, both at the one table.
    FontBytes cmap;
    cmap.u16(0).u16(2).u16(0).u16(3).u32(20).u16(3).u16(1).u32(20);
    cmap.bytes.insert(cmap.bytes.end(), table.bytes.begin(), table.bytes.end());
    return cmap;
}

int top_of(const BitmapFont& font, const Glyphs& g, char32_t code_point) {
    for (const auto& [c, glyph] : font.characters)
        if (c == code_point) return g.outlines[glyph].y_max;
    return 0;
}

FontBytes os2_table(const BitmapFont& font, const Glyphs& g) {
    unsigned first = 0xFFFF, last = 0;
    for (const auto& [code_point, glyph] : font.characters) {
        first = std::min(first, static_cast<unsigned>(code_point));
        last = std::max(last, static_cast<unsigned>(code_point));
    }
    FontBytes os2;
    os2.u16(4).i16(kAdvance).u16(400).u16(5).u16(0);  // normal weight and width, installable
    // Sub- and superscripts at two thirds of the size, the strikeout a pixel thick at mid height.
    os2.i16(1365).i16(1365).i16(0).i16(256).i16(1365).i16(1365).i16(0).i16(896);
    os2.i16(kUnitsPerPixel).i16(5 * kUnitsPerPixel).i16(0);
    // PANOSE: Latin text, monospaced.
    for (const unsigned digit : {2u, 0u, 0u, 9u, 0u, 0u, 0u, 0u, 0u, 0u})
        os2.u8(digit);
    // Unicode ranges: Latin, Latin-1, Latin Extended-B, Greek, general punctuation; superscripts,
    // currency, arrows, mathematical operators, technical, box drawing, blocks, geometric shapes,
    // symbols.
    os2.u32(0x8000008B).u32(0x000078E3).u32(0).u32(0);
    os2.tag("QBBS").u16(0x00C0);  // regular, with these typographic metrics
    os2.u16(first).u16(last);
    os2.i16(kAscender).i16(kDescender).i16(0).u16(kAscender).u16(-kDescender);
    os2.u32(0).u32(0x80000000);  // code page 437
    os2.i16(top_of(font, g, U'x')).i16(top_of(font, g, U'H'));
    os2.u16(0).u16(' ').u16(1);
    return os2;
}

void append_utf16(std::string_view text, FontBytes& out) {
    for (const char c : text)
        out.u16(static_cast<unsigned char>(c));
}

FontBytes name_table(const BitmapFont& font) {
    std::string postscript;
    for (const char c : font.family)
        if (c != ' ') postscript += c;
    const std::pair<unsigned, std::string> names[] = {
        {1, font.family},       {2, "Regular"},     {3, postscript + "-Regular 1.0"},
        {4, font.family},       {5, "Version 1.0"}, {6, postscript + "-Regular"},
        {10, font.description},
    };
    const auto count = static_cast<unsigned>(std::size(names));
    FontBytes table, strings;
    table.u16(0).u16(count).u16(6 + 12 * count);
    for (const auto& [id, text] : names) {
        const auto offset = static_cast<unsigned>(strings.bytes.size());
        append_utf16(text, strings);
        // Windows, Unicode, US English.
        table.u16(3).u16(1).u16(0x0409).u16(id);
        table.u16(static_cast<unsigned>(strings.bytes.size()) - offset).u16(offset);
    }
    table.bytes.insert(table.bytes.end(), strings.bytes.begin(), strings.bytes.end());
    return table;
}

FontBytes post_table() {
    FontBytes post;
    post.u32(0x00030000).u32(0);                               // no glyph names; upright
    post.i16(-2 * kUnitsPerPixel).i16(kUnitsPerPixel).u32(1);  // underline; monospaced
    post.u32(0).u32(0).u32(0).u32(0);
    return post;
}

// Grey smoothing without grid fitting at every size: the outlines already lie on the pixel grid
// at the sizes that matter, and hinting must not move them at the others.
FontBytes gasp_table() {
    FontBytes gasp;
    gasp.u16(1).u16(1).u16(0xFFFF).u16(0x000A);
    return gasp;
}

FontTable table(std::string_view tag, FontBytes bytes) {
    FontTable t;
    std::copy(tag.begin(), tag.end(), t.tag.begin());
    t.bytes = std::move(bytes.bytes);
    return t;
}

}  // namespace

std::uint32_t table_checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i)
            word = word << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
        sum += word;
    }
    return sum;
}

std::uint32_t directory_checksum(const FontTable& table) {
    if (std::string_view(table.tag.data(), 4) != "head") return table_checksum(table.bytes);
    // The adjustment is one whole word of the sum.
    std::uint32_t adjustment = 0;
    for (std::size_t i = 0; i < 4; ++i)
        adjustment = adjustment << 8 | table.bytes.at(kChecksumAdjustmentAt + i);
    return table_checksum(table.bytes) - adjustment;
}

std::vector<FontTable> font_tables(const BitmapFont& font) {
    const Glyphs g = glyphs_of(font);
    const std::size_t count = font.glyphs.size();
    // In the order of their tags.
    std::vector<FontTable> tables;
    tables.push_back(table("OS/2", os2_table(font, g)));
    tables.push_back(table("cmap", cmap_table(font)));
    tables.push_back(table("gasp", gasp_table()));
    tables.push_back(table("glyf", g.glyf));
    tables.push_back(table("head", head_table(g)));
    tables.push_back(table("hhea", hhea_table(g, count)));
    tables.push_back(table("hmtx", hmtx_table(g)));
    tables.push_back(table("loca", g.loca));
    tables.push_back(table("maxp", maxp_table(g, count)));
    tables.push_back(table("name", name_table(font)));
    tables.push_back(table("post", post_table()));
    const std::uint32_t file_sum = table_checksum(sfnt_file(tables));
    FontBytes head{std::move(tables[4].bytes)};
    head.put_u32(kChecksumAdjustmentAt, kChecksumMagic - file_sum);
    tables[4].bytes = std::move(head.bytes);
    return tables;
}

std::vector<std::uint8_t> sfnt_file(std::span<const FontTable> tables) {
    const auto count = static_cast<unsigned>(tables.size());
    const unsigned search_range = 16 * std::bit_floor(count);
    FontBytes file;
    file.u32(0x00010000).u16(count).u16(search_range);
    file.u16(static_cast<unsigned>(std::countr_zero(search_range / 16)));
    file.u16(16 * count - search_range);
    std::uint32_t offset = 12 + 16 * count;
    for (const FontTable& t : tables) {
        file.tag(std::string_view(t.tag.data(), 4)).u32(directory_checksum(t)).u32(offset);
        file.u32(static_cast<std::uint32_t>(t.bytes.size()));
        offset += static_cast<std::uint32_t>((t.bytes.size() + 3) / 4 * 4);
    }
    for (const FontTable& t : tables) {
        file.bytes.insert(file.bytes.end(), t.bytes.begin(), t.bytes.end());
        file.pad_to_4();
    }
    return std::move(file.bytes);
}

}  // namespace web_font
