#pragma once

#include "PixelArt.h"

#include <QImage>
#include <QPixmap>

// A picture of res/ as a Qt image (RGB32, the same pixels).
QImage ArtImage(const CPixelArt& art);
// The image with every pixel of `maskColour` (0xFFRRGGBB) transparent.
QPixmap MaskedPixmap(const QImage& image, std::uint32_t maskColour);
