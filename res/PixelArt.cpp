/*
 * Turns pictures stored as rows of hex digits into 32-bit pixels by looking each digit up in a
 * sixteen-colour palette.
 */
#include "PixelArt.h"

#include <cstddef>

namespace {

// Only capitals count: any other character, a lower-case a too, gives 0, black, so the result is
// always a valid palette index.
unsigned HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return static_cast<unsigned>(digit - '0');
    if (digit >= 'A' && digit <= 'F')
        return static_cast<unsigned>(digit - 'A' + 10);
    return 0;
}

} // namespace

const std::uint32_t g_artPalette[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

std::vector<std::uint32_t> ArtPixels(const CPixelArt& art) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(art.width) * static_cast<std::size_t>(art.height));
    // Each row must hold at least `width` digits.
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x)
            pixels.push_back(g_artPalette[HexDigitValue(art.rows[y][x])]);
    return pixels;
}
