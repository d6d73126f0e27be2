#include "PngWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

std::vector<uint8_t> EncodePng(const CRgbBitmap& picture) {
    // The bitmap's pixels are laid out as Format_RGB32, so the image only borrows them.
    const QImage image(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(), picture.Height(),
                       static_cast<qsizetype>(picture.Width()) * 4, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
