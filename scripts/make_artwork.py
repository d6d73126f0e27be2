#!/usr/bin/env python3
"""Draws Korvex's own pictures and writes them into res/ as data.

The toolbar and list pictures use the sixteen-colour palette of res/PixelArt.h; a pixel is one
hex digit, its palette index. The application icon is drawn from shapes, with transparency.
The script writes:

  res/ToolbarBitmap.cpp   the toolbar strip, seven 16 x 15 images (silver is the background)
  res/ListIcons.cpp       the list's three 16 x 16 icons: no overlap, overlap, file missing;
                          then the 8 x 16 mark shown beside one of them for an entry not yet
                          written to its TIM file (white is the mask)
  res/icons/korvex-N.png  the application icon, N x N pixels for N = 16, 32, 48, 64, 128, 256
                          (compiled into the program and installed for the desktop)
  res/icons/korvex.svg    the same icon, scalable

Run it from anywhere after changing a picture: scripts/make_artwork.py
"""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Palette indices of res/PixelArt.cpp.
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

# Letters used in the hand-drawn toolbar pictures below.
KEYS = {
    '.': SILVER, 'k': BLACK, 'w': WHITE, 'g': GREY, 'y': YELLOW, 'o': OLIVE, 'n': NAVY,
    'b': BLUE, 'r': RED, 'm': MAROON, 'l': LIME, 'G': GREEN, 't': TEAL, 'c': AQUA,
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with inclusive corners."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.set(x, y0, colour)
            self.set(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.set(x0, y, colour)
            self.set(x1, y, colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.set(x, y, colour)

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                self.set(ox + x, oy + y, other.pixels[y][x])


def from_letters(rows):
    canvas = Canvas(len(rows[0]), len(rows), SILVER)
    for y, row in enumerate(rows):
        assert len(row) == canvas.width, row
        for x, key in enumerate(row):
            canvas.pixels[y][x] = KEYS[key]
    return canvas


TOOLBAR = [
    # New project: a blank sheet with a folded corner.
    [
        "................",
        "...kkkkkkkk.....",
        "...kwwwwwwkk....",
        "...kwwwwwwkwk...",
        "...kwwwwwwkkkk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kkkkkkkkkkk..",
        "................",
    ],
    # Open project: an opening folder.
    [
        "................",
        "................",
        ".........kkk....",
        "........k...k.k.",
        ".............kk.",
        ".kkk........kkk.",
        "kyywkkkkkkk.....",
        "kywywywywyk.....",
        "kwywkkkkkkkkkk..",
        "kywkooooooooook.",
        "kwkooooooooook..",
        "kykooooooooook..",
        "kkooooooooook...",
        "kkkkkkkkkkkk....",
        "................",
    ],
    # Save project: a diskette.
    [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kntwwwwwwwwtnk.",
        ".kntwwwwwwwwtnk.",
        ".kntwwwwwwwwtnk.",
        ".kntwwwwwwwwtnk.",
        ".knnttttttttnnk.",
        ".knnnnnnnnnnnnk.",
        ".knnggggggggnnk.",
        ".knngkkgggggnnk.",
        ".knngkkgggggnnk.",
        ".knngkkgggggnnk.",
        "..kkkkkkkkkkkkk.",
        "................",
        "................",
    ],
    # Import: an arrow going down into a piece of VRAM.
    [
        "......kkkk......",
        "......klGk......",
        "......klGk......",
        "......klGk......",
        "...kkkklGkkkk...",
        "....kllllGGk....",
        ".....kllGGk.....",
        "......klGk......",
        ".......kk.......",
        ".kkkkkkkkkkkkkk.",
        ".knnnnnnnnnnnnk.",
        ".knyyrnnnbbbbnk.",
        ".knyyrnnnbbbbnk.",
        ".knnnnnnnnnnnnk.",
        ".kkkkkkkkkkkkkk.",
    ],
    # Export: an arrow leaving a piece of VRAM.
    [
        ".......kk.......",
        "......kbck......",
        ".....kbbcck.....",
        "....kbbbbcck....",
        "...kkkkbckkkk...",
        "......kbck......",
        "......kbck......",
        "......kbck......",
        "......kkkk......",
        ".kkkkkkkkkkkkkk.",
        ".knnnnnnnnnnnnk.",
        ".knyyrnnnllllnk.",
        ".knyyrnnnllllnk.",
        ".knnnnnnnnnnnnk.",
        ".kkkkkkkkkkkkkk.",
    ],
    # Export all as TIM: a stack of sheets marked TIM.
    [
        "....kkkkkkkkkkk.",
        "....kwwwwwwwwwk.",
        "..kkkkkkkkkkkwk.",
        "..kwwwwwwwwwkwk.",
        "kkkkkkkkkkkkkwk.",
        "kwwwwwwwwwwwkwk.",
        "kwrrrwrwrwwwrkk.",
        "kwwrwwrwrrwrrk..",
        "kwwrwwrwrwrwrk..",
        "kwwrwwrwrwwwrk..",
        "kwwrwwrwrwwwrk..",
        "kwwwwwwwwwwwwk..",
        "kwwwwwwwwwwwwk..",
        "kkkkkkkkkkkkkk..",
        "................",
    ],
    # About: a question mark in a speech balloon.
    [
        "................",
        "....kkkkkkkk....",
        "...kwwwwwwwwk...",
        "..kwwwbbbbwwwk..",
        "..kwwbbwwbbwwk..",
        "..kwwwwwwbbwwk..",
        "..kwwwwwbbwwwk..",
        "..kwwwwbbwwwwk..",
        "..kwwwwwwwwwwk..",
        "...kwwwbbwwwk...",
        "....kkwwwwkk....",
        "......kwwk......",
        ".......kwk......",
        "........kk......",
        "................",
    ],
]


def toolbar_strip():
    strip = Canvas(16 * len(TOOLBAR), 15, SILVER)
    for index, rows in enumerate(TOOLBAR):
        image = from_letters(rows)
        assert (image.width, image.height) == (16, 15)
        strip.blit(image, 16 * index, 0)
    return strip


def list_icons():
    icons = Canvas(48 + 8, 16, WHITE)
    # Image 0, no overlap: a green disc with a dark green shadow at its lower right.
    icons.disc(8.8, 8.8, 6.0, GREEN)
    icons.disc(7.8, 7.8, 6.0, LIME)
    # Image 1, overlap: a red square frame, dark red inside it, crossed from top-left to bottom-right.
    icons.frame(16 + 1, 1, 16 + 14, 14, RED)
    icons.frame(16 + 2, 2, 16 + 13, 13, RED)
    icons.frame(16 + 3, 3, 16 + 12, 12, MAROON)
    for i in range(1, 15):
        icons.set(16 + i, i, RED)
        if i < 14:
            icons.set(16 + i + 1, i, RED)
    # Image 2, the entry's file is missing: a yellow warning triangle, black-rimmed, with a
    # black exclamation mark.
    for y in range(1, 15):
        half = (y - 1) / 2.0
        for x in range(32, 48):
            d = abs(x - 32 - 7.5)
            if d <= half + 0.5:
                icons.set(x, y, BLACK if d > half - 1.0 or y == 14 else YELLOW)
    for y in list(range(6, 11)) + [12]:
        icons.set(32 + 7, y, BLACK)
        icons.set(32 + 8, y, BLACK)
    # The mark of an entry not yet written to its TIM file: a small blue dot, as editors mark an
    # unsaved document.
    icons.disc(48 + 4.5, 8.0, 2.6, NAVY)
    icons.disc(48 + 4.0, 7.5, 2.0, BLUE)
    return icons


# The application icon is drawn from shapes rather than pixels, so that every size and the
# scalable picture show the same artwork: a dark tile of VRAM with its texture-page grid, an
# image outlined in green, the selected image over it outlined in red, and a CLUT strip.
ICON_SIZES = [16, 32, 48, 64, 128, 256]
ICON_DESIGN = 256  # the coordinates below are for a 256 x 256 picture

TILE, RIM = 0x24384C, 0x5A7A9C
PAGE_LINE = 0x3A5674
SKY, GROUND = 0xF2C830, 0x9C8A1E
WATER, SPARK = 0x2D6BE0, 0x5FE0E8
UNSELECTED, SELECTED = 0x22C04A, 0xE0302A
CLUT = [0xE0302A, 0xF28C28, 0xF2C830, 0x22C04A, 0x5FE0E8, 0x2D6BE0, 0xC040D0, 0xFFFFFF]


def icon_shapes(size):
    """The icon as ("rect" | "frame" | "tile", x0, y0, x1, y1, extra, colour) in pixels of a
    size x size picture: rectangles with exclusive right and bottom edges, frames drawn inside
    their rectangle with the given line width, and the tile with its corner radius.

    Edges are rounded to whole pixels and lines are at least one pixel wide, so that the small
    sizes stay sharp instead of blurring every edge."""
    def at(v):
        # Halves round towards the nearer edge, so that the picture stays symmetric.
        if v > ICON_DESIGN / 2:
            return size - at(ICON_DESIGN - v)
        return math.floor(v * size / ICON_DESIGN + 0.5)

    def width(v):
        return max(1, at(v))

    # A lighter rim keeps the tile apart from dark panels.
    radius, rim = 32 * size / ICON_DESIGN, width(4)
    shapes = [("tile", at(8), at(8), at(248), at(248), radius, RIM),
              ("tile", at(8) + rim, at(8) + rim, at(248) - rim, at(248) - rim, radius - rim, TILE)]
    if size >= 48:
        # Texture pages: 64 words wide, 256 rows high, here a quarter and a half of the tile.
        for x in (76, 128, 180):
            shapes.append(("rect", at(x) - width(2) // 2, at(24), at(x) - width(2) // 2 + width(2), at(232), None,
                           PAGE_LINE))
        shapes.append(("rect", at(24), at(128) - width(2) // 2, at(232), at(128) - width(2) // 2 + width(2), None,
                       PAGE_LINE))

    def image(x0, y0, x1, y1, outline):
        shapes.append(("frame", at(x0), at(y0), at(x1), at(y1), width(8), outline))

    shapes.append(("rect", at(40), at(40), at(148), at(104), None, SKY))
    shapes.append(("rect", at(40), at(104), at(148), at(144), None, GROUND))
    image(40, 40, 148, 144, UNSELECTED)
    shapes.append(("rect", at(100), at(100), at(216), at(200), None, WATER))
    shapes.append(("rect", at(132), at(128), at(184), at(172), None, SPARK))
    image(100, 100, 216, 200, SELECTED)
    for i, colour in enumerate(CLUT):
        shapes.append(("rect", at(40 + 22 * i), at(212), at(62 + 22 * i), at(230), None, colour))
    return shapes


def tile_coverage(x, y, x0, y0, x1, y1, radius):
    """How much of pixel (x, y) a rectangle with rounded corners covers, 0 to 1."""
    inside = overlap(x, x + 1, x0, x1) * overlap(y, y + 1, y0, y1)
    near_corner = (x < x0 + radius or x + 1 > x1 - radius) and (y < y0 + radius or y + 1 > y1 - radius)
    if inside == 0 or not near_corner:
        return inside
    steps = 16
    hits = 0
    for j in range(steps):
        for i in range(steps):
            sx, sy = x + (i + 0.5) / steps, y + (j + 0.5) / steps
            cx = min(max(sx, x0 + radius), x1 - radius)
            cy = min(max(sy, y0 + radius), y1 - radius)
            if x0 <= sx < x1 and y0 <= sy < y1 and (sx - cx) ** 2 + (sy - cy) ** 2 <= radius * radius:
                hits += 1
    return hits / (steps * steps)


def overlap(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


def frame_rects(x0, y0, x1, y1, line):
    return [(x0, y0, x1, y0 + line), (x0, y1 - line, x1, y1), (x0, y0 + line, x0 + line, y1 - line),
            (x1 - line, y0 + line, x1, y1 - line)]


def app_icon(size):
    """The icon as rows of (red, green, blue, alpha), painted shape over shape."""
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def paint(x, y, colour, coverage):
        if coverage <= 0:
            return
        r, g, b, a = pixels[y][x]
        red, green, blue = (colour >> 16) & 255, (colour >> 8) & 255, colour & 255
        alpha = coverage + a * (1 - coverage)
        mix = [(new * coverage + old * a * (1 - coverage)) / alpha for new, old in ((red, r), (green, g), (blue, b))]
        pixels[y][x] = (*mix, alpha)

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(size, y1)):
            for x in range(max(0, x0), min(size, x1)):
                paint(x, y, colour, 1.0)

    for kind, x0, y0, x1, y1, extra, colour in icon_shapes(size):
        if kind == "tile":
            for y in range(size):
                for x in range(size):
                    paint(x, y, colour, tile_coverage(x, y, x0, y0, x1, y1, extra))
        elif kind == "frame":
            for rect in frame_rects(x0, y0, x1, y1, extra):
                fill(*rect, colour)
        else:
            fill(x0, y0, x1, y1, colour)
    return [[(round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row] for row in pixels]


def icon_svg():
    """The scalable icon: the same shapes as the 256-pixel picture."""
    def rgb(colour):
        return "#%06x" % colour

    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % ((ICON_DESIGN,) * 4)]
    for kind, x0, y0, x1, y1, extra, colour in icon_shapes(ICON_DESIGN):
        box = 'x="%g" y="%g" width="%g" height="%g"'
        if kind == "frame":
            half = extra / 2
            lines.append('  <rect %s fill="none" stroke="%s" stroke-width="%g"/>'
                         % (box % (x0 + half, y0 + half, x1 - x0 - extra, y1 - y0 - extra), rgb(colour), extra))
        else:
            rounded = ' rx="%g"' % extra if kind == "tile" else ""
            lines.append('  <rect %s%s fill="%s"/>' % (box % (x0, y0, x1 - x0, y1 - y0), rounded, rgb(colour)))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def hex_rows(canvas):
    return ["".join("%X" % p for p in row) for row in canvas.pixels]


def cpp_table(name, canvas):
    lines = ["const char* const %sRows[] = {" % name]
    lines += ['    "%s",' % row for row in hex_rows(canvas)]
    lines.append("};")
    return "\n".join(lines)


def write_cpp(filename, header, comment, tables, accessors):
    text = [
        "// Generated by scripts/make_artwork.py; change the pictures there and run it again.",
        "// " + comment,
        "#include \"%s\"" % header,
        "",
        "namespace {",
        "",
        "// clang-format off",
        "\n\n".join(cpp_table(name, canvas) for name, canvas in tables),
        "// clang-format on",
        "",
        "} // namespace",
        "",
        "\n".join(accessors),
        "",
    ]
    (ROOT / "res" / filename).write_text("\n".join(text))


def write_png(path, rows):
    """Writes rows of (red, green, blue, alpha) as an 8-bit RGBA PNG."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel) for pixel in row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                     + chunk(b"IEND", b""))


def accessor(function, name, canvas):
    return ("const CPixelArt& %s() {\n    static constexpr CPixelArt art{%d, %d, %sRows};\n    return art;\n}"
            % (function, canvas.width, canvas.height, name))


def main():
    strip = toolbar_strip()
    write_cpp("ToolbarBitmap.cpp", "Toolbar.h", "The toolbar strip: seven 16 x 15 images, silver background.",
              [("kToolbar", strip)], [accessor("ToolbarBitmap", "kToolbar", strip)])

    icons = list_icons()
    write_cpp("ListIcons.cpp", "ListIcons.h", "The list's overlap and missing-file icons and the not-written mark; white is the mask.",
              [("kListIcons", icons)], [accessor("ListIconsBitmap", "kListIcons", icons)])

    for size in ICON_SIZES:
        write_png(ROOT / "res" / "icons" / ("korvex-%d.png" % size), app_icon(size))
    (ROOT / "res" / "icons" / "korvex.svg").write_text(icon_svg())


if __name__ == "__main__":
    main()
