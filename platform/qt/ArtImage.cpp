#include "ArtImage.h"

#include <QBitmap>

QImage ArtImage(const CPixelArt& art) {
    const std::vector<std::uint32_t> pixels = ArtPixels(art);
    QImage image(art.width, art.height, QImage::Format_RGB32);
    for (int y = 0; y < art.height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * art.width, art.width,
                    reinterpret_cast<QRgb*>(image.scanLine(y)));
    return image;
}

QPixmap MaskedPixmap(const QImage& image, std::uint32_t maskColour) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(maskColour, Qt::MaskOutColor)));
    return pixmap;
}
