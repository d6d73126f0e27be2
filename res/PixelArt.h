#pragma once

#include <cstdint>
#include <vector>

// A small picture stored as text: one hex digit per pixel, the digit being an index into
// the sixteen-colour palette below. The toolbar, the icons and the list's overlap icons
// are kept this way (scripts/make_artwork.py draws them).
struct CPixelArt {
    int width;
    int height;
    const char* const* rows; // `height` rows of `width` digits, top row first
};

// The sixteen colours, 0xFFRRGGBB: black, maroon, green, olive, navy, purple, teal, silver,
// grey, red, lime, yellow, blue, fuchsia, aqua, white.
extern const std::uint32_t g_artPalette[16];

// The picture as 0xFFRRGGBB pixels, rows top-down (the layout of CRgbBitmap and of Qt's
// RGB32 images).
std::vector<std::uint32_t> ArtPixels(const CPixelArt& art);
