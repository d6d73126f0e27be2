#pragma once

#include "RgbBitmap.h"

#include <cstdint>
#include <vector>

// The picture as the bytes of a PNG file; empty when it cannot be encoded.
std::vector<uint8_t> EncodePng(const CRgbBitmap& picture);
