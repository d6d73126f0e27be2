#include "PngWriter.h"

#include <QImage>
#include <QString>

bool SavePng(const CRgbBitmap& picture, const std::string& path) {
    // The bitmap's pixels are laid out as Format_RGB32, so the image only borrows them.
    const QImage image(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(), picture.Height(),
                       static_cast<qsizetype>(picture.Width()) * 4, QImage::Format_RGB32);
    return image.save(QString::fromStdString(path), "PNG");
}
