/*
 * Turns pixel art into Qt images and makes one colour of an image transparent.
 */
#include "ArtImage.h"

#include <algorithm>

QImage ArtImage(const CPixelArt& art) {
    const std::vector<std::uint32_t> pixels = ArtPixels(art);
    QImage image(art.width, art.height, QImage::Format_RGB32);
    for (int y = 0; y < art.height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * art.width, art.width,
                    reinterpret_cast<QRgb*>(image.scanLine(y)));
    return image;
}

QPixmap MaskedPixmap(const QImage& image, std::uint32_t maskColour) {
    // RGB32 has no usable alpha. Converted from it, pixels get alpha 0xFF, so maskColour must
    // carry it too: 0xFFFF00FF matches magenta, 0x00FF00FF does not.
    QImage transparent = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < transparent.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(transparent.scanLine(y));
        std::replace(row, row + transparent.width(), static_cast<QRgb>(maskColour), QRgb{0});
    }
    return QPixmap::fromImage(transparent);
}
