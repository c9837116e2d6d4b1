"""The board's web font as fontTools reads it, against the VGA ROM's character set.

fontTools is the judge: the file must load as WOFF with every table's checksum right, every table
must decompile, the bounding boxes and the maximum profile must be what fontTools computes from the
outlines, and each of the 256 codes, looked up by the character a UTF-8 terminal is sent for it,
must cover exactly the pixel centres of the ROM's bitmap, in cells of 8 x 16 pixels of 128 units
with 12 rows above the baseline.

Usage: web_font_check.py FONT.woff EXPECTED_SCREENS
"""

import io
import json
import subprocess
import sys

from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.ttLib import TTFont

UNITS_PER_PIXEL = 128
ROWS_ABOVE_BASELINE = 12

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def main(font_path, expected_screens):
    glyphs = json.loads(subprocess.run([expected_screens, "glyphs"], check=True,
                                       capture_output=True, text=True).stdout)["glyphs"]
    font = TTFont(font_path, checkChecksums=2)
    check(font.flavor == "woff", f"the font is packed as {font.flavor}, not WOFF")
    for tag in font.keys():
        font[tag]  # every table decompiles

    head, hhea, os2, post = font["head"], font["hhea"], font["OS/2"], font["post"]
    check(head.unitsPerEm == 16 * UNITS_PER_PIXEL, f"{head.unitsPerEm} units an em")
    check((hhea.ascent, hhea.descent, hhea.lineGap) == (1536, -512, 0),
          f"line metrics {hhea.ascent}, {hhea.descent}, {hhea.lineGap}")
    check((os2.usWinAscent, os2.usWinDescent, os2.sTypoAscender, os2.sTypoDescender) ==
          (1536, 512, 1536, -512), "the OS/2 line metrics differ from the cell's")
    check(post.isFixedPitch == 1, "the font does not say it is monospaced")
    widths = {advance for advance, _ in font["hmtx"].metrics.values()}
    check(widths == {8 * UNITS_PER_PIXEL}, f"advance widths {sorted(widths)}")

    # What fontTools computes from the outlines must be what the file says.
    font.flavor = None
    saved = io.BytesIO()
    font.save(saved)  # recalculates the boxes and the maximum profile
    again = TTFont(io.BytesIO(saved.getvalue()))
    original = TTFont(font_path)
    for tag, fields in (("head", ("xMin", "yMin", "xMax", "yMax")),
                        ("maxp", ("numGlyphs", "maxPoints", "maxContours")),
                        ("hhea", ("advanceWidthMax", "minLeftSideBearing",
                                  "minRightSideBearing", "xMaxExtent"))):
        for field in fields:
            mine, theirs = getattr(original[tag], field), getattr(again[tag], field)
            check(mine == theirs, f"{tag}.{field} is {mine}, the outlines give {theirs}")

    cmap = original.getBestCmap()
    glyph_set = original.getGlyphSet()
    wrong = []
    for code, glyph in enumerate(glyphs):
        name = cmap.get(ord(glyph["character"]))
        if name is None:
            wrong.append(f"{code} (no glyph for U+{ord(glyph['character']):04X})")
            continue
        covered = []
        for row in range(16):
            bits = 0
            for column in range(8):
                pen = PointInsidePen(glyph_set, ((column + 0.5) * UNITS_PER_PIXEL,
                                                 (ROWS_ABOVE_BASELINE - row - 0.5) * UNITS_PER_PIXEL))
                glyph_set[name].draw(pen)
                bits |= pen.getResult() << (7 - column)
            covered.append(bits)
        if covered != glyph["rows"]:
            wrong.append(f"{code} (rows {covered}, the ROM's {glyph['rows']})")
    check(not wrong, "codes whose outlines are not the ROM's bitmap: " + "; ".join(wrong))
    blank = cmap.get(0xA0)
    check(blank is not None and original["glyf"][blank].numberOfContours == 0,
          "no blank glyph for the no-break space that the browser's terminal draws blanks with")

    if failures:
        for failure in failures:
            print("FAILED: " + failure, file=sys.stderr)
        return 1
    print(f"the font holds the 256 codes as the ROM draws them, in {len(cmap)} characters")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
