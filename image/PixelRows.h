#pragma once

#include <cstdint>

// Blue, green, red bytes (DIB order) to 0xFFRRGGBB screen pixels, `count` pixels.
// Pictures the size of VRAM have half a million pixels, so this runs on vector registers
// where the processor has byte shuffles.
void BgrToPixels(uint32_t* dst, const uint8_t* src, int count);

// Blue, green, red bytes to little-endian colour words (STP clear), `count` pixels.
void BgrToWords(uint8_t* dst, const uint8_t* src, int count);

// 0xFFRRGGBB screen pixels to red, green, blue bytes (a PNG's RGB rows), `count` pixels. The map
// at 4:1 has eight million of them.
void PixelsToRgb(uint8_t* dst, const uint32_t* src, int count);
