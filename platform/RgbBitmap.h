#pragma once

#include <cstdint>
#include <memory>

// 0xFFRRGGBB, the layout Qt's Format_RGB32 images use, so the GUI shows a bitmap
// without converting it again.
constexpr uint32_t RgbPixel(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}
constexpr uint8_t PixelRed(uint32_t p) {
    return static_cast<uint8_t>(p >> 16);
}
constexpr uint8_t PixelGreen(uint32_t p) {
    return static_cast<uint8_t>(p >> 8);
}
constexpr uint8_t PixelBlue(uint32_t p) {
    return static_cast<uint8_t>(p);
}

// A picture of width x height 32-bit pixels, rows top-down, starting black.
class CRgbBitmap {
public:
    // Null when a side is not positive or the pixels cannot be allocated.
    static std::unique_ptr<CRgbBitmap> Create(int width, int height);
    // The same with the pixels left unset, for a caller that sets every one of them at once
    // (filling a large picture black first would cost as much as drawing it).
    static std::unique_ptr<CRgbBitmap> CreateForOverwrite(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Row(int y) { return m_pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    const uint32_t* Row(int y) const {
        return m_pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }
    uint32_t* Bits() { return m_pixels.get(); }
    const uint32_t* Bits() const { return m_pixels.get(); }
    uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, uint32_t value) { Row(y)[x] = value; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // The largest picture we agree to hold, so that absurd header values fail cleanly.
    static constexpr int64_t kMaxPixels = int64_t{1} << 28;

private:
    CRgbBitmap(int width, int height);
    int m_width;
    int m_height;
    std::unique_ptr<uint32_t[]> m_pixels;
};
