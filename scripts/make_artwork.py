#!/usr/bin/env python3
"""Draws Korvex's own pictures and writes them into res/ as data.

Every picture uses the sixteen-colour palette of res/PixelArt.h; a pixel is one hex digit,
its palette index. The script writes:

  res/ToolbarBitmap.cpp   the toolbar strip, seven 16 x 15 images (silver is the background)
  res/ListIcons.cpp       the list's two 16 x 16 overlap icons (white is the mask)
  res/AppIcon.cpp         the application icon, 32 x 32 and 16 x 16
  res/icons/korvex-32.png, res/icons/korvex-16.png   the same icon for the desktop entry

Run it from anywhere after changing a picture: scripts/make_artwork.py
"""

import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

# The palette of res/PixelArt.cpp, in index order.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]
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
    icons = Canvas(32, 16, WHITE)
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
    return icons


def app_icon(size):
    """A piece of VRAM: grey regions, a grid, two images and a CLUT strip."""
    icon = Canvas(size, size, GREY)
    unit = size // 16
    icon.rect(0, 0, size // 2 - 1, size - 1, TEAL)
    for i in range(0, size, 4 * unit):
        for j in range(size):
            icon.set(i, j, SILVER)
            icon.set(j, i, SILVER)
    # An unselected image with a green outline.
    icon.rect(2 * unit, 2 * unit, 8 * unit, 7 * unit, YELLOW)
    icon.rect(2 * unit, 5 * unit, 8 * unit, 7 * unit, OLIVE)
    icon.frame(2 * unit, 2 * unit, 8 * unit, 7 * unit, LIME)
    # The selected image on top, outlined in red.
    icon.rect(6 * unit, 6 * unit, 13 * unit, 12 * unit, BLUE)
    icon.rect(8 * unit, 8 * unit, 11 * unit, 10 * unit, AQUA)
    icon.frame(6 * unit, 6 * unit, 13 * unit, 12 * unit, RED)
    if size >= 32:
        icon.frame(6 * unit + 1, 6 * unit + 1, 13 * unit - 1, 12 * unit - 1, RED)
    # Its CLUT: one row of colours.
    colours = [RED, YELLOW, LIME, AQUA, BLUE, FUCHSIA, WHITE, BLACK]
    for i, colour in enumerate(colours):
        icon.rect(unit * (2 + i), 14 * unit, unit * (3 + i) - 1, 15 * unit - 1, colour)
    icon.frame(2 * unit - 1, 14 * unit - 1, 10 * unit, 15 * unit, LIME)
    return icon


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


def write_png(path, canvas):
    raw = b"".join(
        b"\0" + b"".join(struct.pack(">I", PALETTE[p])[1:] for p in row) for row in canvas.pixels
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 2, 0, 0, 0)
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
    write_cpp("ListIcons.cpp", "ListIcons.h", "The list's overlap icons; white is the mask.",
              [("kListIcons", icons)], [accessor("ListIconsBitmap", "kListIcons", icons)])

    large, small = app_icon(32), app_icon(16)
    write_cpp("AppIcon.cpp", "AppIcon.h", "The application icon in its two sizes.",
              [("kLarge", large), ("kSmall", small)],
              [accessor("AppIconLarge", "kLarge", large), "", accessor("AppIconSmall", "kSmall", small)])
    write_png(ROOT / "res" / "icons" / "korvex-32.png", large)
    write_png(ROOT / "res" / "icons" / "korvex-16.png", small)


if __name__ == "__main__":
    main()
