/*
 * Creates bitmaps through factories that check the size before the private constructor allocates,
 * and report failure as null.
 */
#include "RgbBitmap.h"

#include <algorithm>
#include <new>

CRgbBitmap::CRgbBitmap(int width, int height)
    : m_width(width), m_height(height), m_pixels(std::make_unique_for_overwrite<uint32_t[]>(
                                            static_cast<size_t>(width) * static_cast<size_t>(height))) {}

std::unique_ptr<CRgbBitmap> CRgbBitmap::CreateForOverwrite(int width, int height) {
    // Multiplied in 64 bits: 65536 x 65536 would overflow an int, but here gives 2^32 and is
    // refused.
    if (width <= 0 || height <= 0 || int64_t{width} * int64_t{height} > kMaxPixels)
        return nullptr;
    try {
        // Plain new, since make_unique cannot reach the private constructor.
        return std::unique_ptr<CRgbBitmap>(new CRgbBitmap(width, height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<CRgbBitmap> CRgbBitmap::Create(int width, int height) {
    std::unique_ptr<CRgbBitmap> bitmap = CreateForOverwrite(width, height);
    if (bitmap)
        std::fill_n(bitmap->Bits(), static_cast<size_t>(width) * static_cast<size_t>(height),
                    RgbPixel(0, 0, 0));
    return bitmap;
}
