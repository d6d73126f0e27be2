#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CRgbBitmap;
struct spng_ctx;

// PNG pictures as plain pixels, read and written through libspng. Nothing here knows TIM
// entries: the image import (CTimEntry::ReadPng), the export and the map picture build on it.

// The eight bytes every PNG file begins with.
inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct CPngColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    bool operator==(const CPngColour&) const = default;
};

enum class EPngLayout {
    Indexed, // one byte per pixel, an index into `palette`
    Rgb,     // red, green, blue bytes per pixel (written only)
    Rgba,    // red, green, blue, alpha bytes per pixel
};

struct CPngPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    EPngLayout layout = EPngLayout::Rgba;
    // Indexed only: bits per index in the file (1, 2, 4 or 8 when read; 4 or 8 to write).
    uint8_t indexBits = 8;
    // Indexed only: the palette in file order, each entry's alpha from tRNS (255 without one).
    // A damaged file's indices may lie beyond it.
    std::vector<CPngColour> palette;
    // Rows top-down, no padding, in the layout's bytes per pixel.
    std::vector<uint8_t> pixels;
};

// The header fields of a PNG file (colour type and bit depth as PNG numbers them).
struct CPngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    bool interlaced = false;

    bool Indexed() const { return colourType == 3; }
};

// Reads one PNG in two steps, so that a caller can refuse a picture by its header before its
// pixels are decoded (and memory for them taken).
class CPngReader {
public:
    CPngReader() = default;
    ~CPngReader();
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    // Reads the whole file, or takes `size` bytes that must outlive the reader, and decodes the
    // header. On failure `reason` says what was wrong in words a user understands.
    bool Open(const std::string& path, std::string* reason = nullptr);
    bool Open(const uint8_t* data, size_t size, std::string* reason = nullptr);
    const CPngHeader& Header() const { return m_header; }

    // Decodes every pixel, deinterlaced, after the header was read: indexed pictures as their
    // indices and palette, every other colour type as Rgba (greyscale spread to the three
    // channels, 16-bit channels reduced to their high byte, tRNS applied, gamma ignored: the
    // stored values are what reaches VRAM). A file cut short or damaged anywhere up to its end
    // fails. Once only.
    bool Decode(CPngPicture& picture, std::string* reason = nullptr);
    // Decodes as Decode does and fails where it would, keeping nothing: every row goes into one
    // row that the next overwrites. Once only, instead of Decode.
    bool CheckDecode(std::string* reason = nullptr);

private:
    bool Start(std::string* reason);
    // Decodes the rows into `decoded` (all of them, or only room for one when not `keepRows`),
    // checks the file to its end and takes an indexed picture's palette.
    bool DecodeRows(std::vector<uint8_t>& decoded, bool keepRows, std::vector<CPngColour>& palette,
                    std::string* reason);

    spng_ctx* m_ctx = nullptr;
    std::vector<uint8_t> m_file;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    CPngHeader m_header;
};

// Writes `picture` (Indexed with 4 or 8 bits, Rgb or Rgba) as a PNG file, replacing `path`
// only when every byte is written. Indexed pictures get a tRNS chunk when a palette entry is
// not opaque. False for an empty picture or one whose pixels or palette do not match its size;
// `reason`, when given, then tells why.
bool SavePng(const CPngPicture& picture, const std::string& path, std::string* reason = nullptr);

// The screen picture as the bytes of an opaque RGB PNG file; empty when it cannot be encoded.
std::vector<uint8_t> EncodePng(const CRgbBitmap& picture);
