#!/usr/bin/env python3
"""Writes a small demo project: a few TIM files and a BMP file of our own drawing, and a
project file listing them by name, relative to its own folder.

Usage: scripts/make_demo.py OUT_DIR      (writes OUT_DIR/demo.kpj and the images beside it)
"""

import math
import pathlib
import struct
import sys


def colour_word(r, g, b, stp=0):
    """A 16-bit VRAM colour from 8-bit components: red in bits 0-4, green 5-9, blue 10-14."""
    return (r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10) | (stp << 15)


def block(x, y, w, h, data):
    return struct.pack("<IHHHH", 12 + len(data), x, y, w, h) + data


def tim_indexed(bits, width, height, pixel, palette, pix_xy, clut_xy):
    """A 4-bit or 8-bit TIM; `pixel(x, y)` gives the palette index of each pixel."""
    per_word = 16 // bits
    clut = b"".join(struct.pack("<H", colour_word(*c)) for c in palette)
    rows = bytearray()
    for y in range(height):
        for x in range(0, width, 8 // bits):
            if bits == 4:
                rows.append(pixel(x, y) | (pixel(x + 1, y) << 4))
            else:
                rows.append(pixel(x, y))
    flag = 8 if bits == 4 else 9
    return (struct.pack("<II", 0x10, flag) + block(*clut_xy, len(palette), 1, clut)
            + block(*pix_xy, width // per_word, height, bytes(rows)))


def tim_direct(width, height, colour, pix_xy):
    """A 15-bit TIM; `colour(x, y)` gives (r, g, b)."""
    rows = b"".join(struct.pack("<H", colour_word(*colour(x, y))) for y in range(height) for x in range(width))
    return struct.pack("<II", 0x10, 2) + block(*pix_xy, width, height, rows)


def bmp_24(width, height, colour):
    """An uncompressed 24-bit Windows bitmap, rows bottom-up, each padded to 4 bytes."""
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        rows += row + bytes(stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows


def ship():
    """A round craft with a cockpit, 128 x 128, 16 colours."""
    palette = [(0, 0, 0), (40, 40, 64), (80, 80, 120), (120, 120, 170), (170, 170, 220), (230, 230, 255),
               (200, 40, 40), (255, 120, 60), (255, 220, 80), (40, 200, 255), (0, 100, 160), (20, 60, 20),
               (60, 160, 60), (255, 255, 255), (128, 0, 128), (0, 0, 0)]

    def pixel(x, y):
        x, y = x / 2, y / 2
        d = math.hypot(x - 31.5, y - 36)
        if d < 9 and y < 36:
            return 9 if d < 6 else 10
        if abs(y - 38) < 8 and abs(x - 31.5) < 30:
            shade = 5 - min(4, int(abs(y - 36) / 2))
            return 7 if int(x) % 8 == 0 and int(y) == 40 else shade
        if 46 < y < 58 and abs(x - 31.5) < 10 - (y - 46) * 0.6:
            return 8 if y < 52 else 6
        return 0
    return tim_indexed(4, 128, 128, pixel, palette, (640, 0), (0, 481))


def badge():
    """A shield, 64 x 64, 16 colours; placed over the craft to show an overlap."""
    palette = [(0, 0, 0), (255, 255, 255), (220, 30, 30), (250, 200, 40)] + [(0, 0, 0)] * 12

    def pixel(x, y):
        x, y = x / 2, y / 2
        inside = abs(x - 15.5) < 14 - max(0, y - 16) * 0.8 and 2 < y < 31
        if not inside:
            return 0
        return 3 if abs(x - 15.5) + abs(y - 14) < 7 else 2
    return tim_indexed(4, 64, 64, pixel, palette, (656, 96), (0, 482))


def sky():
    """An evening sky with hills, 256 x 128, 256 colours."""
    palette = [(int(20 + i * 0.9), int(10 + i * 0.4), int(90 + i * 0.6)) for i in range(192)]
    palette += [(10, 40 + i, 10) for i in range(64)]

    def pixel(x, y):
        x, y = x / 2, y / 2
        hill = 44 + 8 * math.sin(x / 14.0) + 4 * math.sin(x / 5.0)
        if y > hill:
            return 192 + min(63, int((y - hill) * 3))
        return min(191, int(y * 3))
    return tim_indexed(8, 256, 128, pixel, palette, (704, 0), (0, 483))


def plasma():
    """Direct-colour waves, 128 x 128."""
    def colour(x, y):
        x, y = x / 2, y / 2
        v = math.sin(x / 6.0) + math.sin(y / 5.0) + math.sin((x + y) / 9.0)
        return (int(127 + 120 * math.sin(v)), int(127 + 120 * math.sin(v + 2)), int(127 + 120 * math.sin(v + 4)))
    return tim_direct(128, 128, colour, (512, 256))


def tiles():
    """Floor tiles as a 24-bit BMP, 64 x 32; BMP images land at their default place."""
    def colour(x, y):
        light = ((x // 8) + (y // 8)) % 2
        edge = x % 8 == 0 or y % 8 == 0
        return (60, 60, 60) if edge else ((200, 160, 110) if light else (150, 100, 60))
    return bmp_24(64, 32, colour)


def project(paths):
    data = struct.pack("<ii", 16, len(paths))
    for path in paths:
        encoded = path.encode()
        if len(encoded) >= 255:
            raise SystemExit("path too long for the demo: " + path)
        data += struct.pack("<iB", 0, len(encoded)) + encoded
    return data


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = pathlib.Path(sys.argv[1]).resolve()
    out.mkdir(parents=True, exist_ok=True)
    files = [("ship.tim", ship()), ("badge.tim", badge()), ("sky.tim", sky()), ("plasma.tim", plasma()),
             ("tiles.bmp", tiles())]
    for name, data in files:
        (out / name).write_bytes(data)
    (out / "demo.kpj").write_bytes(project([name for name, _ in files]))
    print(out / "demo.kpj")


if __name__ == "__main__":
    main()
