#pragma once

#include "RgbBitmap.h"

#include <string>

// Writes the picture as a PNG file; false when the file cannot be written.
bool SavePng(const CRgbBitmap& picture, const std::string& path);
